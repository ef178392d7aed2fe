"""The program's window as a screen reader sees it (AT-SPI over D-Bus).

Run with the session bus that the accessibility bus launcher serves
(DBUS_SESSION_BUS_ADDRESS). Commands:

  ready                   fails while the launcher gives no accessibility bus
  dump                    every accessible object of the program, one a line:
                          depth, role, name, description (tab-separated,
                          line breaks in texts as \\n); fails while the
                          program has no window on the bus
  centre ROLE NAME        the screen position "x y" of the middle of the
                          first object shown with that role and name
  text ROLE NAME          the text the first such object holds
  compare GERMAN ENGLISH TS
                          compares two dumps of the same window in German
                          and English against the translations (.ts): lists
                          every difference and fails when there is one

ROLE is an AT-SPI role number (43 push button, 37 page tab, 61 text field).
"""
import re
import sys
import xml.etree.ElementTree as ElementTree

PROGRAM = "VADaroradarAdadad"
ACCESSIBLE = "org.a11y.atspi.Accessible"
ROOT = "/org/a11y/atspi/accessible/root"
LIST_ITEM = 32
APPLICATION = 75
SHOWING = 25  # AT-SPI state bit

# Texts the window shows alike in both languages: the caption, sample data,
# choices that are stored as they are, and numbers.
SAME_IN_BOTH = {"", PROGRAM, PROGRAM + " V1.3", "Startnr", "zeitquell-online.de"}
# Qt's own English; in German Qt's translation shows instead.
QT_OWN = {"Scroll Left", "Scroll Right"}


def bus():
    import dbus

    session = dbus.SessionBus()
    address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")
    return dbus.bus.BusConnection(address)


def properties(connection, name, path):
    import dbus

    node = connection.get_object(name, path, introspect=False)
    get = dbus.Interface(node, "org.freedesktop.DBus.Properties").Get
    return node, str(get(ACCESSIBLE, "Name")), str(get(ACCESSIBLE, "Description"))


def program_root(connection):
    for name in connection.list_names():
        if not name.startswith(":") or name == connection.get_unique_name():
            continue
        try:
            node, title, _ = properties(connection, name, ROOT)
        except Exception:
            continue
        if title == PROGRAM and int(node.Get(ACCESSIBLE, "ChildCount",
                                             dbus_interface="org.freedesktop.DBus.Properties")) > 0:
            return name
    return None


def walk(connection, name, path, depth=0):
    """Yields (depth, role, name, description, node) for the tree under path."""
    node, text, description = properties(connection, name, path)
    yield depth, int(node.GetRole(dbus_interface=ACCESSIBLE)), text, description, node
    for child_name, child_path in node.GetChildren(dbus_interface=ACCESSIBLE):
        yield from walk(connection, str(child_name), str(child_path), depth + 1)


def objects():
    connection = bus()
    name = program_root(connection)
    if name is None:
        sys.exit("no window of the program on the accessibility bus")
    return list(walk(connection, name, ROOT))


def escape(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def unescape(text):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


def dump():
    for depth, role, text, description, _ in objects():
        print(f"{depth}\t{role}\t{escape(text)}\t{escape(description)}")


def shown(role, text):
    for _, r, t, _, node in objects():
        if r != role or t != text:
            continue
        states = node.GetState(dbus_interface=ACCESSIBLE)
        if states[SHOWING // 32] & (1 << (SHOWING % 32)):
            return node
    sys.exit(f"nothing shown with role {role} and name {text!r}")


def centre(role, text):
    x, y, w, h = shown(role, text).GetExtents(0, dbus_interface="org.a11y.atspi.Component")
    print(int(x + w // 2), int(y + h // 2))


def text_of(role, text):
    print(str(shown(role, text).GetText(0, -1, dbus_interface="org.a11y.atspi.Text")))


def translations(ts_file):
    """Source text -> its translations, each also without the mnemonic's &,
    as a button's or label's name has it."""
    table = {}
    for message in ElementTree.parse(ts_file).getroot().iter("message"):
        source = message.findtext("source") or ""
        english = message.findtext("translation") or ""
        for change in (lambda s: s, lambda s: re.sub(r"&(.)", r"\1", s)):
            table.setdefault(change(source), set()).add(change(english))
    return table


def english_for(german, table):
    """The English the window may show for a German text, or None when the
    German is no text of the translations. %1, %2 ... stand for any text."""
    if german in table:
        return table[german]
    for source, englishes in table.items():
        if "%" not in source:
            continue
        parts = re.split(r"(%\d)", source)
        pattern = "".join("(.*)" if re.fullmatch(r"%\d", p) else re.escape(p) for p in parts)
        found = re.fullmatch(pattern, german)
        if not found:
            continue
        numbers = [p for p in parts if re.fullmatch(r"%\d", p)]
        filled = set()
        for english in englishes:
            for number, value in zip(numbers, found.groups()):
                english = english.replace(number, value)
            filled.add(english)
        return filled
    return None


def read_dump(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n").split("\t") for line in f if line.strip()]


def compare(german_file, english_file, ts_file):
    table = translations(ts_file)
    german, english = read_dump(german_file), read_dump(english_file)
    problems = []
    if [row[:2] for row in german] != [row[:2] for row in english]:
        problems.append("the two windows differ in their objects")
    for g_row, e_row in zip(german, english):
        role = int(g_row[1])
        for field, g_text, e_text in (("name", g_row[2], e_row[2]), ("description", g_row[3], e_row[3])):
            g_text, e_text = unescape(g_text), unescape(e_text)
            expected = english_for(g_text, table)
            if expected is not None:
                ok = e_text in expected
            elif g_text == e_text:
                # Font names are the machine's, the same in both languages;
                # the program's description is its path.
                ok = g_text in SAME_IN_BOTH or g_text.isdigit() or role in (LIST_ITEM, APPLICATION)
            else:
                ok = e_text in QT_OWN
            if not ok:
                problems.append(f"role {role} {field}: German {g_text!r}, English {e_text!r}")
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


def main():
    command, arguments = sys.argv[1], sys.argv[2:]
    if command == "ready":
        bus()
    elif command == "dump":
        dump()
    elif command == "centre":
        centre(int(arguments[0]), arguments[1])
    elif command == "text":
        text_of(int(arguments[0]), arguments[1])
    elif command == "compare":
        compare(*arguments)
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main()
