/*
 * Keeps journals for files that are rewritten in place: before the file is overwritten, its new
 * text is written and synced into the state folder under a name made from a checksum of the
 * target's path and the file's device and inode, behind a checksummed header holding the old and
 * new sizes and sums. Entry writes that journal, and remove deletes it once the rewrite is done.
 * Recover runs with the target open and goes through the journals of its path. Judging by the
 * file's identity, size and content, it finishes an interrupted rewrite, drops a journal whose
 * rewrite completed, or reports and drops one whose file was replaced or changed by others.
 * Journals are read only from a folder owned by the effective user that group and others may not
 * write, and only when they are regular 0600 files of that user.
 */
#include "InPlaceJournal.h"

#include "FileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

using files::Fd;
using files::SystemText;

namespace journal
{
namespace
{

// The fixed part of the header is 64 bytes: the 8-byte magic, then version and path length as
// 32-bit little-endian values at offsets 8 and 12, then six 64-bit fields from offset 16 to 64.
// The path follows, then an 8-byte checksum of everything before it, then the new text.
constexpr char kMagic[8] = {'V', 'A', 'D', 'J', 'O', 'U', 'R', 'N'};
constexpr quint32 kVersion = 1;
constexpr qsizetype kHeaderSize = 64;
const char kSuffix[] = ".journal";
// Used only when the folder cannot take an unnamed file; Recover deletes any it finds, since a
// journal still under this name was never renamed and so never complete.
const char kTempSuffix[] = ".journal.neu";

// What a journal holds besides the new text.
struct Header {
    // dev and ino identify the file the journal was made for; the sizes and sums describe its
    // content before and after the rewrite.
    quint32 version = kVersion;
    quint64 dev = 0, ino = 0;
    quint64 oldSize = 0, oldSum = 0, newSize = 0, newSum = 0;
    QByteArray path; // the file's path, as the system spells it
};

QByteArray encode(const Header &h)
{
    // Returns only the header and its checksum; writeJournal writes the new text after it.
    QByteArray out(kHeaderSize, '\0');
    char *p = out.data();
    std::memcpy(p, kMagic, 8);
    qToLittleEndian<quint32>(h.version, p + 8);
    qToLittleEndian<quint32>(quint32(h.path.size()), p + 12);
    const quint64 fields[] = {h.dev, h.ino, h.oldSize, h.oldSum, h.newSize, h.newSum};
    for (int i = 0; i < 6; ++i)
        qToLittleEndian<quint64>(fields[i], p + 16 + 8 * i);
    out += h.path;
    char sum[8];
    // The checksum covers everything from the magic through the path, so decode rejects a header
    // with any changed byte before it trusts the sizes.
    qToLittleEndian<quint64>(files::Checksum(out), sum);
    return out + QByteArray(sum, 8);
}

// Empty, or why the journal cannot be replayed; `text` is its new text.
QString decode(QByteArrayView bytes, Header &h, QByteArrayView &text)
{
    if (bytes.size() < kHeaderSize)
        return QCoreApplication::translate("InPlaceJournal", "es ist abgeschnitten.");
    const char *p = bytes.data();
    if (std::memcmp(p, kMagic, 8) != 0)
        return QCoreApplication::translate("InPlaceJournal", "es ist beschädigt.");
    // Fields are filled in before later checks can fail, so a caller sees the version of a journal
    // refused as too new.
    h.version = qFromLittleEndian<quint32>(p + 8);
    if (h.version > kVersion)
        return QCoreApplication::translate("InPlaceJournal",
                                           "es stammt von einer neueren Version des Programms.");
    const quint32 pathSize = qFromLittleEndian<quint32>(p + 12);
    quint64 *fields[] = {&h.dev, &h.ino, &h.oldSize, &h.oldSum, &h.newSize, &h.newSum};
    for (int i = 0; i < 6; ++i)
        *fields[i] = qFromLittleEndian<quint64>(p + 16 + 8 * i);
    // Example: a 20-byte path needs at least 64 + 20 + 8 = 92 bytes. Paths over 65536 bytes are
    // refused as truncated.
    if (pathSize > 65536 || bytes.size() < kHeaderSize + qsizetype(pathSize) + 8)
        return QCoreApplication::translate("InPlaceJournal", "es ist abgeschnitten.");
    const qsizetype headerEnd = kHeaderSize + qsizetype(pathSize);
    if (files::Checksum(bytes.first(headerEnd)) != qFromLittleEndian<quint64>(p + headerEnd))
        return QCoreApplication::translate("InPlaceJournal", "es ist beschädigt.");
    h.path = bytes.sliced(kHeaderSize, pathSize).toByteArray();
    text = bytes.sliced(headerEnd + 8);
    // Text shorter than recorded counts as truncated, as after a write cut short; longer text or a
    // wrong sum counts as damaged.
    if (quint64(text.size()) < h.newSize)
        return QCoreApplication::translate("InPlaceJournal", "es ist abgeschnitten.");
    if (quint64(text.size()) != h.newSize || files::Checksum(text) != h.newSum)
        return QCoreApplication::translate("InPlaceJournal", "es ist beschädigt.");
    return QString();
}

void note(const QString &journal, const QString &why)
{
    // Only for journals that are skipped; failures to rewrite the file go through fail instead.
    const QByteArray line =
        (QCoreApplication::translate("InPlaceJournal", "Hinweis: Das Journal %1 wird nicht übernommen: %2")
             .arg(journal, why) +
         u'\n')
            .toUtf8();
    std::fputs(line.constData(), stderr);
}

QByteArray hex(quint64 value)
{
    return QByteArray::number(value, 16);
}

// Journals of one file's path start with this.
QByteArray prefixFor(const QString &target)
{
    // Different paths can share a prefix, so recoverOne also compares the path stored in the
    // header.
    return hex(files::Checksum(QFile::encodeName(target))) + '-';
}

// The state folder, created when `create`; invalid with `problem` set when
// it cannot be had or is not the user's own.
Fd openFolder(bool create, QString &problem)
{
    const QString folder = StateFolder();
    const QByteArray native = QFile::encodeName(folder);
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    Fd dir(::open(native.constData(), flags));
    if (!dir.valid() && errno == ENOENT && create) {
        // mkpath reports no errno, so its failure is reported as EACCES in place of mkdir's errno.
        const int madeParent = QDir().mkpath(QFileInfo(folder).path()) ? 0 : EACCES;
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
            problem = SystemText(madeParent ? madeParent : errno);
            return Fd();
        }
        dir = Fd(::open(native.constData(), flags));
    }
    struct stat st {
    };
    if (!dir.valid()) {
        problem = SystemText(errno);
        return Fd();
    }
    // Refuses a folder that another user owns or that group or others may write (mode & 022).
    if (::fstat(dir.get(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0) {
        problem = QCoreApplication::translate(
            "InPlaceJournal", "Der Ordner gehört einem anderen Benutzer, oder andere dürfen in ihn "
                              "schreiben.");
        return Fd();
    }
    return dir;
}

std::vector<QByteArray> namesWith(int dirFd, const QByteArray &prefix)
{
    std::vector<QByteArray> names;
    // Scans a duplicate of the descriptor because closedir closes the one fdopendir took, which
    // leaves the caller's descriptor open. If the scan cannot start, the list is empty and no
    // journal is seen.
    const int scanFd = ::dup(dirFd);
    DIR *dir = scanFd >= 0 ? ::fdopendir(scanFd) : nullptr;
    if (!dir) {
        if (scanFd >= 0)
            ::close(scanFd);
        return names;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith(prefix) && (name.endsWith(kSuffix) || name.endsWith(kTempSuffix)))
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// The whole journal, or empty with `why` set when it is not ours to read.
QByteArray readJournal(int dirFd, const QByteArray &name, QString &why)
{
    // O_NOFOLLOW refuses a link put in the journal's place; O_NONBLOCK keeps the open from waiting
    // on a FIFO, which the S_ISREG check then refuses.
    const Fd fd(::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {
    };
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0) {
        why = SystemText(errno);
        return {};
    }
    // Accepts only a regular file of the effective user with mode exactly 0600.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0600) {
        why = QCoreApplication::translate(
            "InPlaceJournal", "es gehört nicht dem angemeldeten Benutzer, oder andere dürfen es lesen.");
        return {};
    }
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype got = 0;
    // Reads until the size stat gave or end of file, retrying on EINTR. A read error or a shorter
    // file leaves fewer bytes, which decode reports as truncated or damaged.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

// What the file holds now tells whether the journal's text is still to be
// written: a killed rewrite leaves the old size, the new one, or the
// larger of both (room taken first); anything else another program wrote.
enum class State { Done, Unfinished, ChangedByOthers };

State stateOf(int fd, const struct stat &st, const Header &h)
{
    // The size alone tells most cases: a file of any other size is never
    // read, however large it has grown.
    const quint64 size = quint64(st.st_size);
    // Example with old size 100 and new size 80: a file of 100 bytes (the old size and also the
    // larger) is Unfinished, 80 is read and compared, and 120 is ChangedByOthers. When both sizes
    // are equal, only that size is read.
    if (size != h.oldSize && size != h.newSize && size != std::max(h.oldSize, h.newSize))
        return State::ChangedByOthers;
    if (size != h.newSize)
        return State::Unfinished;
    QByteArrayView now;
    // A failed read counts as Unfinished, so the text is written again.
    if (::lseek(fd, 0, SEEK_SET) != 0 || files::ReadBuffer::ReadAll(fd, st.st_size, now) != 0)
        return State::Unfinished;
    const State state = quint64(now.size()) == h.newSize && files::Checksum(now) == h.newSum
                            ? State::Done
                            : State::Unfinished;
    files::ReadBuffer::WipeLast();
    ::lseek(fd, 0, SEEK_SET);
    return state;
}

// One journal of the file's path; true when its text was written.
bool recoverOne(int dirFd, const QByteArray &name, const QString &target, int fd, const struct stat &st,
                const Fail &fail)
{
    // The journal's full path, used in messages.
    const QString where = StateFolder() + u'/' + QFile::decodeName(name);
    QString why;
    QByteArray bytes = readJournal(dirFd, name, why);
    const files::WipeOnExit wipe(bytes);
    if (!why.isEmpty()) {
        note(where, why);
        return false;
    }
    Header h;
    QByteArrayView text;
    why = decode(bytes, h, text);
    // A journal of another path is left in place without a note.
    if (h.path != QFile::encodeName(target) && why.isEmpty())
        return false; // another path whose name sums alike
    if (!why.isEmpty()) {
        note(where, why);
        // A journal that cannot be replayed is deleted unless a newer version of the program wrote
        // it, which may still replay it.
        if (h.version <= kVersion) // a newer version may still need it
            ::unlinkat(dirFd, name.constData(), 0);
        return false;
    }
    // A negative fd means the target no longer exists: the journal is noted and kept.
    if (fd < 0) {
        note(where,
             QCoreApplication::translate("InPlaceJournal", "die Datei %1 gibt es nicht mehr.").arg(target));
        return false;
    }
    // A different device or inode means the file was replaced after the journal was made, so its
    // text is not applied.
    State state = h.dev != quint64(st.st_dev) || h.ino != quint64(st.st_ino) ? State::ChangedByOthers
                                                                             : stateOf(fd, st, h);
    if (state == State::ChangedByOthers)
        note(where, QCoreApplication::translate("InPlaceJournal",
                                                "die Datei %1 ist inzwischen ersetzt oder geändert worden.")
                        .arg(target));
    if (state == State::Unfinished) {
        Fd out;
        // The whole new text is written over the file; on failure, the message sent to fail names
        // the journal that holds it.
        int error = files::OpenSameForWriting(target, st, out);
        if (error == 0)
            error = files::Overwrite(out.get(), text);
        if (error != 0)
            fail(SystemText(error) + u' ' +
                 QCoreApplication::translate("InPlaceJournal",
                                             "Die Datei ist möglicherweise beschädigt; die neuen "
                                             "Einstellungen liegen im Journal %1.")
                     .arg(where));
    }
    ::unlinkat(dirFd, name.constData(), 0);
    // True only when the text was written now; a journal for a finished or foreign change is
    // removed and yields false.
    return state == State::Unfinished;
}

} // namespace

QString StateFolder()
{
    // XDG_STATE_HOME is used only when it is absolute; otherwise $HOME/.local/state, with HOME
    // taken from the effective user's passwd entry when unset, and / as the last resort.
    QString root = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(root)) {
        QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty()) {
            const passwd *pw = ::getpwuid(::geteuid());
            home = pw ? QFile::decodeName(pw->pw_dir) : QStringLiteral("/");
        }
        root = home + QStringLiteral("/.local/state");
    }
    return root + QStringLiteral("/VADaroradarAdadad");
}

bool Waiting(const QString &target)
{
    const Fd dir(::open(QFile::encodeName(StateFolder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // True when any journal or leftover temporary journal exists for the path, without checking
    // its owner or content; a missing folder gives false.
    return dir.valid() && !namesWith(dir.get(), prefixFor(target)).empty();
}

bool Recover(const QString &target, int fd, const struct stat &st, const Fail &fail)
{
    QString problem;
    // Without create, a missing folder means there are no journals.
    const Fd dir = openFolder(false, problem);
    if (!dir.valid()) {
        // Journals in a folder others may write are never trusted.
        const Fd open(
            ::open(QFile::encodeName(StateFolder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // Each journal of the path in an unusable folder is noted with the folder's problem, and
        // none is applied or removed.
        for (const QByteArray &name :
             open.valid() ? namesWith(open.get(), prefixFor(target)) : std::vector<QByteArray>())
            note(StateFolder() + u'/' + QFile::decodeName(name), problem);
        return false;
    }
    bool rewritten = false;
    for (const QByteArray &name : namesWith(dir.get(), prefixFor(target))) {
        if (name.endsWith(kTempSuffix))
            ::unlinkat(dir.get(), name.constData(), 0); // cut off before it was complete
        else
            rewritten = recoverOne(dir.get(), name, target, fd, st, fail) || rewritten;
    }
    return rewritten;
}

namespace
{

// Gives the unnamed journal its name; 0 or the errno.
int linkUnnamed(int fd, int dirFd, const QByteArray &name)
{
    // Only the errno of the /proc fallback is returned.
    if (::linkat(fd, "", dirFd, name.constData(), AT_EMPTY_PATH) == 0)
        return 0;
    // Without CAP_DAC_READ_SEARCH: through the process's own fd entry.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), dirFd, name.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Writes the journal under `name`; 0 or the errno, and nothing left then.
int writeJournal(int dirFd, const QByteArray &name, const QByteArray &header, QByteArrayView text)
{
    // The temporary name is `name` with ".journal" replaced by ".journal.neu".
    const QByteArray temp = name.left(name.size() - qsizetype(sizeof kSuffix - 1)) + kTempSuffix;
    ::unlinkat(dirFd, name.constData(), 0); // recovered or discarded before we got here
    // O_TMPFILE gives a file with no name in the folder; the named temporary file is used where
    // the filesystem refuses it.
    Fd fd(::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    const bool unnamed = fd.valid();
    if (!unnamed)
        fd = Fd(
            ::openat(dirFd, temp.constData(), O_CREAT | O_TRUNC | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid())
        return errno;
    // fchmod sets 0600 because open's mode is reduced by the umask, and readJournal refuses any
    // other mode.
    int error = ::fchmod(fd.get(), 0600) == 0 ? files::WriteAll(fd.get(), {header, text}) : errno;
    // Named before it is synced: a journal cut short by a crash fails its
    // checksum, and the file was not touched before the sync below.
    if (error == 0)
        error = unnamed ? linkUnnamed(fd.get(), dirFd, name)
                        : (::renameat(dirFd, temp.constData(), dirFd, name.constData()) == 0 ? 0 : errno);
    // Syncs the file and the folder so the journal and its name survive a power cut before the
    // target is touched.
    if (error == 0 && (::fsync(fd.get()) != 0 || ::fsync(dirFd) != 0))
        error = errno;
    // Both the temporary and the final name are removed, so Recover finds no partial journal.
    if (error != 0) {
        ::unlinkat(dirFd, unnamed ? name.constData() : temp.constData(), 0);
        ::unlinkat(dirFd, name.constData(), 0);
    }
    return error;
}

} // namespace

Entry::Entry(const QString &target, const struct stat &st, QByteArrayView oldText, QByteArrayView newText,
             const Fail &fail)
{
    QString problem;
    const Fd dir = openFolder(true, problem);
    // An unusable folder is reported through fail, because the file is not rewritten in place
    // without a journal.
    if (!dir.valid())
        fail(QCoreApplication::translate(
                 "InPlaceJournal", "Der Ordner %1 für das Journal ist nicht verwendbar: %2 Ohne Journal wird "
                                   "die Datei nicht an Ort und Stelle überschrieben.")
                 .arg(StateFolder(), problem.endsWith(u'.') ? problem : problem + u'.'));
    Header h;
    h.dev = quint64(st.st_dev);
    h.ino = quint64(st.st_ino);
    h.oldSize = quint64(oldText.size());
    h.oldSum = files::Checksum(oldText);
    h.newSize = quint64(newText.size());
    h.newSum = files::Checksum(newText);
    h.path = QFile::encodeName(target);
    // Example: device 0x803 and inode 0x1a2b give the path's prefix followed by
    // "803-1a2b.journal".
    const QByteArray name = prefixFor(target) + hex(h.dev) + '-' + hex(h.ino) + kSuffix;
    if (const int error = writeJournal(dir.get(), name, encode(h), newText))
        fail(SystemText(error));
    // Kept so remove can delete the journal after the rewrite.
    m_path = StateFolder() + u'/' + QFile::decodeName(name);
}

void Entry::remove()
{
    if (!m_path.isEmpty())
        ::unlink(QFile::encodeName(m_path).constData());
    // Clearing the path makes a second call do nothing.
    m_path.clear();
}

} // namespace journal
