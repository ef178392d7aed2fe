// Any bytes as a layout file: the reader refuses with a Failure or gives a
// layout of exactly the 17 keys with values a settings file can hold, which
// written and read again is the same layout; the reader's shortcut for a
// plain logo gives what parsing the whole document gives.
#include "FuzzSupport.h"

#include "base/Failure.h"
#include "layout/LayoutFile.h"

#include <optional>

namespace
{

bool FitsOneLine(const QString &text)
{
    return !text.contains(u'\r') && !text.contains(u'\n') && !text.contains(QChar(0));
}

// The refusal's message, or nothing with the layout read.
std::optional<QString> Read(Layout (*read)(QByteArrayView), const QByteArray &bytes, Layout &layout)
{
    try {
        layout = read(bytes);
    } catch (const Failure &failure) {
        return failure.message();
    }
    return std::nullopt;
}

void Check(const QByteArray &bytes)
{
    Layout layout;
    const std::optional<QString> refusal = Read(LayoutFromJson, bytes, layout);
    // The shortcut for a plain logo reads as the whole parse: the same
    // refusal word for word, or the same layout.
    Layout whole;
    FUZZ_CHECK(Read(LayoutFromJsonParsedWhole, bytes, whole) == refusal,
               "the same outcome as the whole parse");
    if (refusal) {
        FUZZ_CHECK(!refusal->isEmpty(), "a refusal says why");
        return;
    }
    FUZZ_CHECK(whole.name == layout.name && whole.created == layout.created &&
                   whole.values == layout.values && whole.logoPng == layout.logoPng,
               "the same layout as the whole parse");
    FUZZ_CHECK(layout.values.size() == kLayoutKeys.size(), "exactly the layout keys");
    for (size_t i = 0; i < kLayoutKeys.size(); ++i) {
        FUZZ_CHECK(layout.values[i].first == kLayoutKeys[i], "in the key table's order");
        FUZZ_CHECK(FitsOneLine(layout.values[i].second), "no value breaks a line of the settings file");
    }
    FUZZ_CHECK(layout.created.isValid() && layout.created.timeSpec() == Qt::UTC, "a UTC time");
    FUZZ_CHECK(layout.logoPng.size() <= LayoutLogoBudget(), "the logo within its budget");

    const Layout again = LayoutFromJson(LayoutToJson(layout));
    FUZZ_CHECK(again.values == layout.values, "values survive writing and reading");
    FUZZ_CHECK(again.name == layout.name, "the name survives");
    FUZZ_CHECK(again.created.toSecsSinceEpoch() == layout.created.toSecsSinceEpoch(), "the time survives");
    FUZZ_CHECK(again.logoPng == layout.logoPng, "the logo survives");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Check(FuzzBytes(data, size));
    return 0;
}
