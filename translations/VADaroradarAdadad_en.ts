<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>Assignments</name>
    <message>
        <source>%1 muss eine ganze Zahl von 0 bis 255 sein, nicht „%2“</source>
        <translation>%1 must be a whole number from 0 to 255, not “%2”</translation>
    </message>
    <message>
        <source>%1 muss eine ganze Zahl sein (oder leer), nicht „%2“</source>
        <translation>%1 must be a whole number (or empty), not “%2”</translation>
    </message>
    <message>
        <source>Der Wert für %1 ist kein lesbares Spaltenformat</source>
        <translation>The value for %1 is not a readable column format</translation>
    </message>
    <message>
        <source>Der Wert für %1 enthält einen Zeilenumbruch oder ein NUL-Zeichen und wird deshalb nicht gespeichert</source>
        <translation>The value for %1 contains a line break or a NUL character and is therefore not saved</translation>
    </message>
    <message>
        <source>%1 ist ein Schalter: „ja“ oder „nein“, nicht „%2“</source>
        <translation>%1 is a switch: “ja” or “nein”, not “%2”</translation>
    </message>
    <message>
        <source>%1 ist größer als %2 Bytes; nichts geändert</source>
        <translation>%1 is larger than %2 bytes; nothing changed</translation>
    </message>
    <message>
        <source>%1 ist kein gültiger UTF-8-Text; nichts geändert</source>
        <translation>%1 is not valid UTF-8 text; nothing changed</translation>
    </message>
    <message>
        <source>Die Standardeingabe</source>
        <translation>Standard input</translation>
    </message>
    <message>
        <source>Die Datei &quot;%1&quot;</source>
        <translation>The file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 kann nicht geöffnet werden. %2</source>
        <translation>%1 cannot be opened. %2</translation>
    </message>
    <message>
        <source>%1 kann nicht gelesen werden. %2</source>
        <translation>%1 cannot be read. %2</translation>
    </message>
    <message>
        <source>%1, Zeile %2: </source>
        <translation>%1, line %2: </translation>
    </message>
    <message>
        <source>„%1“ hat kein „=“: erwartet wird SCHLÜSSEL=WERT</source>
        <translation>“%1” has no “=”: KEY=VALUE expected</translation>
    </message>
    <message>
        <source>kein „=“, erwartet wird SCHLÜSSEL=WERT</source>
        <translation>no “=”, KEY=VALUE expected</translation>
    </message>
    <message>
        <source>Unbekannter Schlüssel „%1“</source>
        <translation>Unknown key “%1”</translation>
    </message>
    <message>
        <source>%1 ist mehrfach angegeben</source>
        <translation>%1 is given more than once</translation>
    </message>
</context>
<context>
    <name>CheckCommand</name>
    <message>
        <source>UTF-8 mit Byte-Order-Mark</source>
        <translation>UTF-8 with byte-order mark</translation>
    </message>
    <message>
        <source>%1: „%2“ ist keine ganze Zahl, es gilt %3</source>
        <translation>%1: “%2” is not a whole number; %3 applies</translation>
    </message>
    <message>
        <source>%1: %2 liegt nicht zwischen 0 und 255 und wird begrenzt</source>
        <translation>%1: %2 is not between 0 and 255 and is clamped</translation>
    </message>
    <message>
        <source>%1: „%2“ gilt als „nein“</source>
        <translation>%1: “%2” counts as “nein”</translation>
    </message>
    <message>
        <source>Die Datei enthält Bytes, die kein gültiges UTF-8 sind; sie bleiben beim Speichern erhalten.</source>
        <translation>The file contains bytes that are not valid UTF-8; a save keeps them.</translation>
    </message>
    <message>
        <source>Fehlende Schlüssel (es gilt der Vorgabewert): </source>
        <translation>Missing keys (their defaults apply): </translation>
    </message>
    <message>
        <source>%1: kein lesbares Spaltenformat; es bleibt beim Speichern, wie es ist.</source>
        <translation>%1: not a readable column format; a save leaves it as it is.</translation>
    </message>
    <message>
        <source>%1 enthält einen Zeilenumbruch oder ein NUL-Zeichen: das Programm kann so nicht speichern.</source>
        <translation>%1 contains a line break or a NUL character: the program cannot save it like this.</translation>
    </message>
    <message>
        <source>Prüft die Einstellungsdatei.</source>
        <translation>Checks the settings file.</translation>
    </message>
    <message>
        <source>Liest die Datei wie das Programm beim Start und berichtet: Kodierung, fehlende Schlüssel, Werte, die nicht so übernommen werden, wie sie gespeichert sind, nicht lesbare Spaltenformate. Rückgabewert 1, wenn das Programm ein Spaltenformat nicht lesen oder die Datei so nicht speichern kann. Mit --json ein JSON-Objekt mit „findings“ und „problems“.</source>
        <translation>Reads the file as the program does at its start and reports: the encoding, missing keys, values that are not taken as they are stored, unreadable column formats. Exit status 1 when the program cannot read a column format or cannot save the file as it stands. With --json one JSON object with “findings” and “problems”.</translation>
    </message>
    <message>
        <source>Datei: </source>
        <translation>File: </translation>
    </message>
    <message>
        <source>Die Datei gibt es nicht: es gelten alle Vorgabewerte.</source>
        <translation>The file does not exist: all defaults apply.</translation>
    </message>
    <message>
        <source>Kodierung: </source>
        <translation>Encoding: </translation>
    </message>
    <message>
        <source>Keine Probleme.</source>
        <translation>No problems.</translation>
    </message>
    <message>
        <source>Probleme: %1</source>
        <translation>Problems: %1</translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <source>Ein Argument ist kein gültiger UTF-8-Text: „%1“</source>
        <translation>An argument is not valid UTF-8 text: “%1”</translation>
    </message>
    <message>
        <source>--file verlangt eine Datei</source>
        <translation>--file needs a file</translation>
    </message>
    <message>
        <source>Unbekannte Option „%1“</source>
        <translation>Unknown option “%1”</translation>
    </message>
    <message>
        <source>Aufruf: %1 [--file DATEI] BEFEHL [ARGUMENTE]</source>
        <translation>Usage: %1 [--file FILE] COMMAND [ARGUMENTS]</translation>
    </message>
    <message>
        <source>Liest und ändert die Einstellungsdatei DAZovozoved.ini des Programms VADaroradarAdadad, ohne Fenster und ohne Anzeige.</source>
        <translation>Reads and changes the settings file DAZovozoved.ini of the program VADaroradarAdadad, without a window and without a display.</translation>
    </message>
    <message>
        <source>Befehle:</source>
        <translation>Commands:</translation>
    </message>
    <message>
        <source>Optionen:</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>Zeigt diese Hilfe.</source>
        <translation>Shows this help.</translation>
    </message>
    <message>
        <source>Zeigt die Version.</source>
        <translation>Shows the version.</translation>
    </message>
    <message>
        <source>Rückgabewert: 0 erledigt, 1 abgelehnt oder fehlgeschlagen (nichts geschrieben; nur bei import-layout --with-logo sagt eine Meldung, wenn die Einstellungen übernommen wurden, das Logo aber nicht), 2 falscher Aufruf.</source>
        <translation>Exit status: 0 done, 1 refused or failed (nothing written; only after import-layout --with-logo does a message say that the settings were applied but the logo was not), 2 wrong usage.</translation>
    </message>
    <message>
        <source>Für Skripte: --json bei get, list, check, set und import-layout (ein JSON-Objekt auf der Standardausgabe), --dry-run bei set und import-layout, set --values-from DATEI (Werte aus einer Datei oder „-“ der Standardeingabe, nicht in den Argumenten). Würden Zeichen beim Speichern zu „?“ (eine Datei ohne Byte-Order-Mark ist Windows-1252), lehnen set und import-layout ab, außer mit --replace-unsupported. Bleiben die Bytes der Datei, wie sie sind, wird nichts geschrieben.</source>
        <translation>For scripts: --json with get, list, check, set and import-layout (one JSON object on standard output), --dry-run with set and import-layout, set --values-from FILE (values from a file, or “-” for standard input, not in the arguments). If characters would become “?” in a save (a file without a byte-order mark is Windows-1252), set and import-layout refuse unless --replace-unsupported is given. If the file’s bytes would stay as they are, nothing is written.</translation>
    </message>
    <message>
        <source>%1 help BEFEHL zeigt die Hilfe zu einem Befehl.</source>
        <translation>%1 help COMMAND shows the help for one command.</translation>
    </message>
    <message>
        <source>Kein Befehl angegeben. Hilfe: %1 --help</source>
        <translation>No command given. Help: %1 --help</translation>
    </message>
    <message>
        <source>Nicht genug Arbeitsspeicher</source>
        <translation>Not enough memory</translation>
    </message>
    <message>
        <source>Unbekannter Befehl „%1“. Hilfe: %2 --help</source>
        <translation>Unknown command “%1”. Help: %2 --help</translation>
    </message>
</context>
<context>
    <name>Command</name>
    <message>
        <source>Zeigt, wie dieser Befehl aufgerufen wird.</source>
        <translation>Shows how this command is called.</translation>
    </message>
    <message>
        <source>Diese Einstellungsdatei statt DAZovozoved.ini neben dem Programm.</source>
        <translation>This settings file instead of DAZovozoved.ini beside the program.</translation>
    </message>
    <message>
        <source>DATEI</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>Aufruf: %1 %2 [OPTIONEN]</source>
        <translation>Usage: %1 %2 [OPTIONS]</translation>
    </message>
    <message>
        <source>Optionen:</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>Hilfe: %1 help %2</source>
        <translation>Help: %1 help %2</translation>
    </message>
    <message>
        <source>Zu wenige Argumente für %1</source>
        <translation>Too few arguments for %1</translation>
    </message>
    <message>
        <source>Zu viele Argumente für %1</source>
        <translation>Too many arguments for %1</translation>
    </message>
    <message>
        <source>Aufruf: %1 %2 %3</source>
        <translation>Usage: %1 %2 %3</translation>
    </message>
</context>
<context>
    <name>DarstellungPage</name>
    <message>
        <source>Hintergrundfarbe</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Hintergrundfarbe zweite Zeile</source>
        <translation>Background of second line</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>Logo transparent</source>
        <translation>Logo transparent</translation>
    </message>
    <message>
        <source>Anzahl der Zeilen</source>
        <translation>Number of lines</translation>
    </message>
    <message>
        <source>alle         Sekunden eine leere Zeile einfügen</source>
        <translation>per          seconds
add an empty line</translation>
    </message>
    <message>
        <source>Logo zeigen nach
Sekunden ohne Detektion</source>
        <translation>Show logo after
seconds without detection</translation>
    </message>
    <message>
        <source>transparent als Hintergrund
bei Detektion</source>
        <translation>transparent as background
on detection</translation>
    </message>
    <message>
        <source>nur Ergebnise aus den Feldern</source>
        <translation>only results from the fields</translation>
    </message>
    <message>
        <source>erstes</source>
        <translation>first</translation>
    </message>
    <message>
        <source>letztes</source>
        <translation>last</translation>
    </message>
    <message>
        <source>Einstellungen pro Spalte</source>
        <translation>Settings per column</translation>
    </message>
    <message>
        <source>Vollbild</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>Transparenz Logo</source>
        <translation>Logo transparency</translation>
    </message>
    <message>
        <source>erstes Ergebnisfeld</source>
        <translation>first result field</translation>
    </message>
    <message>
        <source>letztes Ergebnisfeld</source>
        <translation>last result field</translation>
    </message>
    <message>
        <source>Daten für Detektions Zeile</source>
        <translation>Data for detection line</translation>
    </message>
    <message>
        <source>Daten, es können alle Formeln aus Zeitquell verwendet werden (z.Bsp. Startnr,&quot;Team &quot;&amp;&amp;[Verein])</source>
        <translation>Data, any Zeitquell formula can be used (e.g. Startnr,&quot;Team &quot;&amp;&amp;[Verein])</translation>
    </message>
    <message>
        <source>Sekunden bis zur leeren Zeile</source>
        <translation>Seconds until the empty line</translation>
    </message>
    <message>
        <source>Sekunden bis zum Logo</source>
        <translation>Seconds until the logo</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Die Änderungen an den Einstellungen wurden nicht gespeichert.</source>
        <translation>The changes to the settings have not been saved.</translation>
    </message>
    <message>
        <source>&amp;Zusammenführen</source>
        <translation>&amp;Merge</translation>
    </message>
    <message>
        <source>Ü&amp;berschreiben</source>
        <translation>&amp;Overwrite</translation>
    </message>
    <message>
        <source>&amp;Abbrechen</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Layouts (*.vadlayout)</source>
        <translation>Layouts (*.vadlayout)</translation>
    </message>
    <message>
        <source>Alle Dateien (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Layout speichern</source>
        <translation>Save layout</translation>
    </message>
    <message>
        <source>Speichern</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Layout laden</source>
        <translation>Load layout</translation>
    </message>
    <message>
        <source>Laden</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Datei:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>Die Einstellungsdatei hat keine Byte-Order-Mark und wird deshalb in Windows-1252 gespeichert, wie die Anzeige sie liest. Diese Zeichen gibt es dort nicht, sie würden zu „?“: %1

Trotzdem speichern?</source>
        <translation>The settings file has no byte-order mark and is therefore saved in Windows-1252, as the display reads it. Windows-1252 does not have these characters; they would become “?”: %1

Save anyway?</translation>
    </message>
    <message>
        <source>&amp;Trotzdem speichern</source>
        <translation>&amp;Save anyway</translation>
    </message>
</context>
<context>
    <name>DisplayPreview</name>
    <message>
        <source>Vorschau mit Beispieldaten – das Anzeigeprogramm kann im Detail anders aussehen.</source>
        <translation>Preview with sample data – the display program may differ in detail.</translation>
    </message>
    <message>
        <source>Anzeige</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>gezeigt wird „%1“</source>
        <translation>showing “%1”</translation>
    </message>
    <message>
        <source>Keine Schriftart angegeben, </source>
        <translation>No font given, </translation>
    </message>
    <message>
        <source>Die Schriftart „%1“ ist nicht installiert, </source>
        <translation>The font “%1” is not installed, </translation>
    </message>
    <message>
        <source>Ausrichtung</source>
        <translation>Alignment</translation>
    </message>
    <message>
        <source>Fett</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>Schrift größer</source>
        <translation>Larger font</translation>
    </message>
    <message>
        <source>Schrift kleiner</source>
        <translation>Smaller font</translation>
    </message>
    <message>
        <source>Farbe…</source>
        <translation>Colour…</translation>
    </message>
</context>
<context>
    <name>EditHistory</name>
    <message>
        <source>Rückgängig</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Rückgängig (Strg+Z)</source>
        <translation>Undo (Ctrl+Z)</translation>
    </message>
    <message>
        <source>Wiederholen</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Wiederholen (Strg+Umschalt+Z, Strg+Y)</source>
        <translation>Redo (Ctrl+Shift+Z, Ctrl+Y)</translation>
    </message>
</context>
<context>
    <name>ExportLayoutCommand</name>
    <message>
        <source>Name des Layouts (sonst der Dateiname ohne Endung).</source>
        <translation>Name of the layout (otherwise the file name without its extension).</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>Nimmt logo.png neben der Einstellungsdatei mit auf.</source>
        <translation>Takes logo.png from beside the settings file along.</translation>
    </message>
    <message>
        <source>Schreibt das Aussehen der Anzeige in eine Layout-Datei.</source>
        <translation>Writes the look of the display to a layout file.</translation>
    </message>
    <message>
        <source>DATEI</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>Die 17 Einstellungen der Seiten „Darstellung“, „Überschrift“ und „Startnummern Info“, so wie das Programm sie jetzt speichern würde, auf Wunsch mit dem Logo; die Verbindungsdaten nicht.</source>
        <translation>The 17 settings of the pages “Appearance”, “Heading” and “Start number info”, as the program would save them now, with the logo if asked for; not the connection settings.</translation>
    </message>
</context>
<context>
    <name>FileSystem</name>
    <message>
        <source>Sie ist ein symbolischer Verweis, der einem anderen Benutzer (Nummer %1) gehört; einem solchen Verweis folgt das Programm nicht.</source>
        <translation>It is a symbolic link that belongs to another user (number %1); the program does not follow such a link.</translation>
    </message>
</context>
<context>
    <name>FileWriter</name>
    <message>
        <source>Datei %1 kann nicht geöffnet werden. %2</source>
        <translation>File %1 cannot be opened. %2</translation>
    </message>
    <message>
        <source>Datei &quot;%1&quot; kann nicht erstellt werden. %2</source>
        <translation>File &quot;%1&quot; cannot be created. %2</translation>
    </message>
    <message>
        <source>%1 Bytes</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>Sie ist größer als %1; so große Dateien liest das Programm nicht.</source>
        <translation>It is larger than %1; the program does not read files that large.</translation>
    </message>
    <message>
        <source>Keine reguläre Datei</source>
        <translation>Not a regular file</translation>
    </message>
    <message>
        <source>Die Datei ist inzwischen durch eine andere ersetzt worden.</source>
        <translation>The file has been replaced by another one in the meantime.</translation>
    </message>
    <message>
        <source>Die Einstellungen wurden nicht gespeichert.</source>
        <translation>The settings have not been saved.</translation>
    </message>
    <message>
        <source>Die Datei ist möglicherweise beschädigt; die neuen Einstellungen liegen im Journal %1 und werden beim nächsten Start übernommen.</source>
        <translation>The file may be damaged; the new settings are in the journal %1 and will be applied at the next start.</translation>
    </message>
    <message>
        <source>Die neue Datei steht an ihrem Platz, doch der Ordner %1 ließ sich nicht auf die Platte schreiben; nach einem Stromausfall kann die Änderung verloren sein.</source>
        <translation>The new file is in its place, but the folder %1 could not be written to the disk; after a power cut the change may be lost.</translation>
    </message>
</context>
<context>
    <name>FontSizeList</name>
    <message>
        <source>&apos;&apos;%1&apos;&apos; ist kein gültiger Integer-Wert</source>
        <translation>&apos;&apos;%1&apos;&apos; is not a valid integer value</translation>
    </message>
</context>
<context>
    <name>FormatFields</name>
    <message>
        <source>Schriftart</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Schriftgröße</source>
        <translation>Font size</translation>
    </message>
    <message>
        <source>Farbe</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Fett</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>Ausrichtung</source>
        <translation>Alignment</translation>
    </message>
    <message>
        <source>Anzahl der erwarteten Zeichen</source>
        <translation>Number of expected characters</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>links</source>
        <translation>left</translation>
    </message>
    <message>
        <source>mitte</source>
        <translation>centre</translation>
    </message>
    <message>
        <source>rechts</source>
        <translation>right</translation>
    </message>
</context>
<context>
    <name>FormatTable</name>
    <message>
        <source>Datenmenge weder im Editier- noch im Einfügemodus</source>
        <translation>Dataset not in edit or insert mode</translation>
    </message>
    <message>
        <source>Operation bei leerer Datenmenge nicht ausführbar</source>
        <translation>Cannot perform this operation on an empty dataset</translation>
    </message>
    <message>
        <source>Operation bei geschlossener Datenmenge nicht ausführbar</source>
        <translation>Cannot perform this operation on a closed dataset</translation>
    </message>
    <message>
        <source>Feld %1 nicht gefunden</source>
        <translation>Field %1 not found</translation>
    </message>
    <message>
        <source>&apos;%1&apos; ist kein gültiger Integerwert für Feld &apos;%2&apos;</source>
        <translation>&apos;%1&apos; is not a valid integer value for field &apos;%2&apos;</translation>
    </message>
    <message>
        <source>Ungültiger Wert für Feld &apos;%1&apos;</source>
        <translation>Invalid value for field &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>FormatTableReader</name>
    <message>
        <source>Fehler bei ZeilenFormat %1 -&gt; %2</source>
        <translation>Error in row format %1 -&gt; %2</translation>
    </message>
</context>
<context>
    <name>GetCommand</name>
    <message>
        <source>Gibt den gespeicherten Wert eines Schlüssels aus.</source>
        <translation>Prints the stored value of a key.</translation>
    </message>
    <message>
        <source>SCHLÜSSEL</source>
        <translation>KEY</translation>
    </message>
    <message>
        <source>So wie das Programm ihn beim Start liest, vor jeder Umwandlung («$1F» bleibt «$1F»), oder seinen Vorgabewert, wenn der Schlüssel fehlt. Mit --json ein JSON-Objekt mit „key“ und „value“; ein Passwort darin nur mit --show-secrets.</source>
        <translation>As the program reads it at its start, before any conversion (“$1F” stays “$1F”), or its default when the key is missing. With --json one JSON object with “key” and “value”; a password in it only with --show-secrets.</translation>
    </message>
    <message>
        <source>Unbekannter Schlüssel „%1“ (%2 list zeigt alle)</source>
        <translation>Unknown key “%1” (%2 list shows them all)</translation>
    </message>
</context>
<context>
    <name>HelpCommand</name>
    <message>
        <source>Zeigt, wie das Programm oder ein Befehl aufgerufen wird.</source>
        <translation>Shows how the program or a command is called.</translation>
    </message>
    <message>
        <source>[BEFEHL]</source>
        <translation>[COMMAND]</translation>
    </message>
    <message>
        <source>Unbekannter Befehl „%1“</source>
        <translation>Unknown command “%1”</translation>
    </message>
</context>
<context>
    <name>ImportLayoutCommand</name>
    <message>
        <source>Schreibt auch das Logo des Layouts als logo.png neben die Einstellungsdatei.</source>
        <translation>Also writes the layout’s logo as logo.png beside the settings file.</translation>
    </message>
    <message>
        <source>Übernimmt eine Layout-Datei.</source>
        <translation>Applies a layout file.</translation>
    </message>
    <message>
        <source>DATEI [SCHLÜSSEL=WERT...]</source>
        <translation>FILE [KEY=VALUE...]</translation>
    </message>
    <message>
        <source>Ihre 17 Werte werden gespeichert, wie das Programm sie nach dem Laden des Layouts speichert; die Verbindungsdaten bleiben. Werte dahinter (oder aus --values-from) werden danach eingegeben wie bei set, im selben Schritt: ein Layout und die Werte des einen Anzeige-PCs, ohne dass die Anzeige dazwischen die Werte des Layouts sieht. Eine Layout-Datei, die nicht gelesen werden kann, ändert nichts. Blieben die Bytes der Einstellungsdatei (und des Logos), wie sie sind, wird nichts geschrieben. --dry-run zeigt je geändertem Schlüssel „SCHLÜSSEL: alt → neu“ und schreibt nichts. Zeichen, die die Einstellungsdatei in Windows-1252 (ohne Byte-Order-Mark) nicht aufnehmen kann, werden nur mit --replace-unsupported zu „?“; sonst wird nichts geschrieben.</source>
        <translation>Its 17 values are saved as the program saves them after loading the layout; the connection settings stay. Values after it (or from --values-from) are then entered as with set, in the same step: a layout and the values of the one display PC, without the display seeing the layout’s values in between. A layout file that cannot be read changes nothing. If the bytes of the settings file (and of the logo) would stay as they are, nothing is written. --dry-run shows “KEY: old → new” for each key that changes and writes nothing. Characters the settings file cannot hold in Windows-1252 (without a byte-order mark) become “?” only with --replace-unsupported; otherwise nothing is written.</translation>
    </message>
    <message>
        <source>Das Layout „%1“ enthält kein Logo; nichts geändert</source>
        <translation>The layout “%1” contains no logo; nothing changed</translation>
    </message>
    <message>
        <source>Die Einstellungen sind übernommen, das Logo nicht</source>
        <translation>The settings have been applied, the logo has not</translation>
    </message>
</context>
<context>
    <name>InPlaceJournal</name>
    <message>
        <source>es ist abgeschnitten.</source>
        <translation>it is truncated.</translation>
    </message>
    <message>
        <source>es ist beschädigt.</source>
        <translation>it is damaged.</translation>
    </message>
    <message>
        <source>es stammt von einer neueren Version des Programms.</source>
        <translation>it comes from a newer version of the program.</translation>
    </message>
    <message>
        <source>Hinweis: Das Journal %1 wird nicht übernommen: %2</source>
        <translation>Note: the journal %1 is not applied: %2</translation>
    </message>
    <message>
        <source>Der Ordner gehört einem anderen Benutzer, oder andere dürfen in ihn schreiben.</source>
        <translation>The folder belongs to another user, or others may write to it.</translation>
    </message>
    <message>
        <source>es gehört nicht dem angemeldeten Benutzer, oder andere dürfen es lesen.</source>
        <translation>it does not belong to the logged-in user, or others may read it.</translation>
    </message>
    <message>
        <source>die Datei %1 gibt es nicht mehr.</source>
        <translation>the file %1 no longer exists.</translation>
    </message>
    <message>
        <source>die Datei %1 ist inzwischen ersetzt oder geändert worden.</source>
        <translation>the file %1 has been replaced or changed in the meantime.</translation>
    </message>
    <message>
        <source>Die Datei ist möglicherweise beschädigt; die neuen Einstellungen liegen im Journal %1.</source>
        <translation>The file may be damaged; the new settings are in the journal %1.</translation>
    </message>
    <message>
        <source>Der Ordner %1 für das Journal ist nicht verwendbar: %2 Ohne Journal wird die Datei nicht an Ort und Stelle überschrieben.</source>
        <translation>The folder %1 for the journal cannot be used: %2 Without a journal the file is not overwritten in place.</translation>
    </message>
</context>
<context>
    <name>JsonValue</name>
    <message>
        <source>Listenelemente haben keinen Namen</source>
        <translation>List elements have no name</translation>
    </message>
</context>
<context>
    <name>LayoutFile</name>
    <message>
        <source>Die Datei ist keine Layout-Datei (%1)</source>
        <translation>The file is not a layout file (%1)</translation>
    </message>
    <message>
        <source>Das Spaltenformat &quot;%1&quot; im Layout kann nicht gelesen werden: %2</source>
        <translation>The column format &quot;%1&quot; in the layout cannot be read: %2</translation>
    </message>
    <message>
        <source>der Text ist kein gültiges Spaltenformat</source>
        <translation>the text is not a valid column format</translation>
    </message>
    <message>
        <source>Die Einstellung &quot;%1&quot; im Layout ist kein Text</source>
        <translation>The setting &quot;%1&quot; in the layout is not text</translation>
    </message>
    <message>
        <source>Die Einstellung &quot;%1&quot; im Layout enthält einen Zeilenumbruch oder ein NUL-Zeichen</source>
        <translation>The setting &quot;%1&quot; in the layout contains a line break or a NUL character</translation>
    </message>
    <message>
        <source>die Einstellungen &quot;values&quot; fehlen</source>
        <translation>the settings &quot;values&quot; are missing</translation>
    </message>
    <message>
        <source>Das Layout enthält die Verbindungseinstellung &quot;%1&quot;, die in kein Layout gehört</source>
        <translation>The layout contains the connection setting &quot;%1&quot;, which belongs in no layout</translation>
    </message>
    <message>
        <source>Das Layout enthält die unbekannte Einstellung &quot;%1&quot;</source>
        <translation>The layout contains the unknown setting &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Im Layout fehlt die Einstellung &quot;%1&quot;</source>
        <translation>The layout lacks the setting &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Das Logo im Layout </source>
        <translation>The logo in the layout </translation>
    </message>
    <message>
        <source>ist kein Base64-Text</source>
        <translation>is not Base64 text</translation>
    </message>
    <message>
        <source>ist größer als erlaubt (höchstens %1 Bytes)</source>
        <translation>is larger than allowed (at most %1 bytes)</translation>
    </message>
    <message>
        <source>ist kein gültiger Base64-Text</source>
        <translation>is not valid Base64 text</translation>
    </message>
    <message>
        <source>ist kein lesbares PNG-Bild: </source>
        <translation>is not a readable PNG image: </translation>
    </message>
    <message>
        <source>die Kennung &quot;%1&quot; fehlt</source>
        <translation>the marker &quot;%1&quot; is missing</translation>
    </message>
    <message>
        <source>die Version fehlt oder ist keine ganze Zahl ab 1</source>
        <translation>the version is missing or is not a whole number from 1 up</translation>
    </message>
    <message>
        <source>Das Layout hat die Version %1, dieses Programm liest Layouts bis Version %2. Bitte eine neuere Version des Programms verwenden</source>
        <translation>The layout has version %1; this program reads layouts up to version %2. Please use a newer version of the program</translation>
    </message>
    <message>
        <source>Das Layout enthält den unbekannten Eintrag &quot;%1&quot;</source>
        <translation>The layout contains the unknown entry &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Der Zeitpunkt &quot;%1&quot; im Layout ist keine Zeitangabe nach ISO 8601</source>
        <translation>The time &quot;%1&quot; in the layout is not an ISO 8601 time</translation>
    </message>
    <message>
        <source>Datei &quot;%1&quot; kann nicht geöffnet werden. %2</source>
        <translation>File &quot;%1&quot; cannot be opened. %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ist ein Ordner, keine Datei</source>
        <translation>&quot;%1&quot; is a folder, not a file</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ist keine gewöhnliche Datei (sondern z. B. eine Pipe oder ein Gerät)</source>
        <translation>&quot;%1&quot; is not a regular file (but, for example, a pipe or a device)</translation>
    </message>
    <message>
        <source>Die Datei &quot;%1&quot; ist leer</source>
        <translation>The file &quot;%1&quot; is empty</translation>
    </message>
    <message>
        <source>Die Datei &quot;%1&quot; ist mit %2 Bytes zu groß (höchstens %3 Bytes)</source>
        <translation>The file &quot;%1&quot; is too large at %2 bytes (at most %3 bytes)</translation>
    </message>
    <message>
        <source>Datei &quot;%1&quot; kann nicht gelesen werden. %2</source>
        <translation>File &quot;%1&quot; cannot be read. %2</translation>
    </message>
    <message>
        <source>Das Layout kann nicht geschrieben werden: unerwartete JSON-Form</source>
        <translation>The layout cannot be written: unexpected JSON form</translation>
    </message>
    <message>
        <source>kein gültiges JSON: %1 bei Byte %2</source>
        <translation>not valid JSON: %1 at byte %2</translation>
    </message>
    <message>
        <source>kein JSON-Objekt</source>
        <translation>not a JSON object</translation>
    </message>
    <message>
        <source>Der Name des Layouts fehlt oder ist kein Text</source>
        <translation>The layout’s name is missing or is not text</translation>
    </message>
    <message>
        <source>Das Layout &quot;%1&quot; kann nicht geladen werden. %2</source>
        <translation>The layout &quot;%1&quot; cannot be loaded. %2</translation>
    </message>
    <message>
        <source>Das Logo &quot;%1&quot; ist kein lesbares PNG-Bild: %2</source>
        <translation>The logo &quot;%1&quot; is not a readable PNG image: %2</translation>
    </message>
</context>
<context>
    <name>LayoutMenu</name>
    <message>
        <source>Das Layout enthält ein Logo. Soll logo.png ersetzt werden?</source>
        <translation>The layout contains a logo. Replace logo.png?</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>Layouts speichern und laden (Strg+Umschalt+S, Strg+O)</source>
        <translation>Save and load layouts (Ctrl+Shift+S, Ctrl+O)</translation>
    </message>
    <message>
        <source>Layout speichern…</source>
        <translation>Save layout…</translation>
    </message>
    <message>
        <source>Layout laden…</source>
        <translation>Load layout…</translation>
    </message>
    <message>
        <source>Eigene Layouts</source>
        <translation>Own layouts</translation>
    </message>
    <message>
        <source>(noch keine gespeichert)</source>
        <translation>(none saved yet)</translation>
    </message>
    <message>
        <source>Mitgelieferte Layouts</source>
        <translation>Supplied layouts</translation>
    </message>
    <message>
        <source>Neues Layout</source>
        <translation>New layout</translation>
    </message>
    <message>
        <source>Im Arbeitsordner liegt ein Logo (logo.png). Soll es im Layout mitgespeichert werden?</source>
        <translation>The working folder holds a logo (logo.png). Save it with the layout?</translation>
    </message>
</context>
<context>
    <name>ListCommand</name>
    <message>
        <source>Gibt alle 23 Schlüssel als SCHLÜSSEL=WERT aus.</source>
        <translation>Prints all 23 keys as KEY=VALUE.</translation>
    </message>
    <message>
        <source>In der Reihenfolge, in der das Programm sie speichert; Werte wie bei get. Gesetzte Passwörter erscheinen als *** (mit --json als ********), außer mit --show-secrets. Mit --json ein JSON-Objekt mit „values“.</source>
        <translation>In the order in which the program saves them; values as with get. Passwords that are set appear as *** (with --json as ********), unless --show-secrets is given. With --json one JSON object with “values”.</translation>
    </message>
</context>
<context>
    <name>PngDecoder</name>
    <message>
        <source>Die gerade gelesene Datei ist kein gültiges PNG-Bild (&quot;Portable Network Graphics&quot;), weil sie keinen gültigen Header enthält. Diese Datei ist möglicherweise beschädigt. Versuchen Sie, eine neue Version davon zu bekommen</source>
        <translation>The file just read is not a valid PNG image (&quot;Portable Network Graphics&quot;) because it contains no valid header. This file may be damaged. Try to get a new copy of it</translation>
    </message>
    <message>
        <source>Dieses &quot;Portable Network Graphics&quot; Bild ist ungültig: Der Dekoder ist unerwartete auf das Ende der Datei gestoßen.</source>
        <translation>This &quot;Portable Network Graphics&quot; image is invalid: the decoder came upon the end of the file unexpectedly.</translation>
    </message>
    <message>
        <source>Dieses &quot;Portable Network Graphics&quot; Bild wird nicht unterstützt oder ist ungültig.
(Der IHDR-Abschnitt ist nicht der erste Abschnitt in der Datei).</source>
        <translation>This &quot;Portable Network Graphics&quot; image is not supported or is invalid.
(The IHDR chunk is not the first chunk in the file).</translation>
    </message>
    <message>
        <source>Dieses &quot;Portable Network Graphics&quot; Bild enhält einen unbekannten aber notwendigen Teil, welcher nicht entschlüsselt werden kann.</source>
        <translation>This &quot;Portable Network Graphics&quot; image contains an unknown but necessary part that cannot be decoded.</translation>
    </message>
    <message>
        <source>Dieses &quot;Portable Network Graphics&quot; Bild enthält keine Daten.</source>
        <translation>This &quot;Portable Network Graphics&quot; image contains no data.</translation>
    </message>
    <message>
        <source>Dieses &quot;Portable Network Graphics&quot; Bild ist ungültig, weil Teile der Daten fehlerhaft sind (CRC-Fehler)</source>
        <translation>This &quot;Portable Network Graphics&quot; image is invalid because parts of its data are faulty (CRC error)</translation>
    </message>
    <message>
        <source>Dieses &quot;Portable Network Graphics&quot; Bild konnte nicht geladen werden, weil wahrscheinlich einer der Hauptdatenbreiche (IHDR) beschädigt ist</source>
        <translation>This &quot;Portable Network Graphics&quot; image could not be loaded because one of its main data sections (IHDR) is probably damaged</translation>
    </message>
    <message>
        <source>Dieses PNG-Bild (Portable Network Graphics) wird nicht unterstützt, weil die Breite oder Höhe die maximale Größe von 65535 Pixel überschreitet.</source>
        <translation>This PNG image (Portable Network Graphics) is not supported because its width or height exceeds the maximum size of 65535 pixels.</translation>
    </message>
    <message>
        <source>Dieses &quot;Portable Network Graphics&quot; Bild wurde mit einem unbekannten Komprimierungsalgorithmus kodiert, welcher nicht entschlüsselt werden kann.</source>
        <translation>This &quot;Portable Network Graphics&quot; image was encoded with an unknown compression algorithm that cannot be decoded.</translation>
    </message>
    <message>
        <source>Dieses &quot;Portable Network Graphics&quot; Bild benutzt ein unbekanntes Interlace-Schema, welches nicht entschlüsselt werden kann.</source>
        <translation>This &quot;Portable Network Graphics&quot; image uses an unknown interlace scheme that cannot be decoded.</translation>
    </message>
    <message>
        <source>Das &quot;Portable Network Graphics&quot; Bild enthält eine ungültige Palette.</source>
        <translation>The &quot;Portable Network Graphics&quot; image contains an invalid palette.</translation>
    </message>
    <message>
        <source>Dieses &quot;Portable Network Graphics&quot; Bild ist ungültig, weil Grafikdaten fehlen.</source>
        <translation>This &quot;Portable Network Graphics&quot; image is invalid because image data is missing.</translation>
    </message>
    <message>
        <source>Die Grafik konnte nicht entpackt werden, weil Teile der komprimierten Daten fehlerhaft sind. 
Beschreibung: </source>
        <translation>The image could not be decompressed because parts of the compressed data are faulty. 
Description: </translation>
    </message>
    <message>
        <source>Datei &quot;%1&quot; kann nicht geöffnet werden. %2</source>
        <translation>File &quot;%1&quot; cannot be opened. %2</translation>
    </message>
    <message>
        <source>Keine reguläre Datei</source>
        <translation>Not a regular file</translation>
    </message>
</context>
<context>
    <name>PreviewCanvas</name>
    <message>
        <source>Überschrift</source>
        <translation>Heading</translation>
    </message>
    <message>
        <source>Startnummern Info</source>
        <translation>Start number info</translation>
    </message>
    <message>
        <source>Zeile</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>%1, Spalte %2</source>
        <translation>%1, column %2</translation>
    </message>
</context>
<context>
    <name>SaveConflict</name>
    <message>
        <source>: Passwort geändert</source>
        <translation>: password changed</translation>
    </message>
    <message>
        <source> – auch im Editor geändert</source>
        <translation> – also changed in the editor</translation>
    </message>
    <message>
        <source>, dort </source>
        <translation>, there </translation>
    </message>
    <message>
        <source>Die Einstellungen in %1 wurden von einem anderen Programm geändert, seit der Editor sie geladen hat.</source>
        <translation>The settings in %1 were changed by another program since the editor loaded them.</translation>
    </message>
    <message>
        <source>Vom anderen Programm geändert:</source>
        <translation>Changed by the other program:</translation>
    </message>
    <message>
        <source>Zusammenführen: Die Änderungen im Editor werden gespeichert, alle anderen Einstellungen behalten die Werte des anderen Programms. Bei auf beiden Seiten geänderten Einstellungen gilt der Wert aus dem Editor.</source>
        <translation>Merge: the changes in the editor are saved, all other settings keep the values of the other program. Where a setting was changed on both sides, the value from the editor wins.</translation>
    </message>
    <message>
        <source>Überschreiben: Alle Einstellungen werden mit den Werten aus dem Editor gespeichert.</source>
        <translation>Overwrite: all settings are saved with the values from the editor.</translation>
    </message>
</context>
<context>
    <name>SaveReport</name>
    <message>
        <source>%1: wird geändert (Passwort, nicht angezeigt)</source>
        <translation>%1: will change (password, not shown)</translation>
    </message>
    <message>
        <source>(fehlt)</source>
        <translation>(missing)</translation>
    </message>
    <message>
        <source>Schreibt nichts; zeigt, welche Werte sich ändern würden.</source>
        <translation>Writes nothing; shows which values would change.</translation>
    </message>
    <message>
        <source>Liest weitere SCHLÜSSEL=WERT-Zeilen aus DATEI („-“: Standardeingabe), so dass kein Passwort in den Argumenten steht.</source>
        <translation>Reads more KEY=VALUE lines from FILE (“-”: standard input), so that no password stands in the arguments.</translation>
    </message>
    <message>
        <source>DATEI</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>Speichert auch, wenn Zeichen, die die Datei in ihrer Kodierung nicht aufnehmen kann, dabei zu „?“ werden.</source>
        <translation>Saves even when characters the file cannot hold in its encoding become “?”.</translation>
    </message>
    <message>
        <source>Die Einstellungsdatei hat keine Byte-Order-Mark und wird deshalb in Windows-1252 geschrieben; diese Zeichen gibt es dort nicht, sie würden zu „?“: %1. Nichts geschrieben; mit --replace-unsupported wird trotzdem gespeichert</source>
        <translation>The settings file has no byte-order mark and is therefore written in Windows-1252; Windows-1252 does not have these characters, they would become “?”: %1. Nothing written; with --replace-unsupported it is saved anyway</translation>
    </message>
    <message>
        <source>Keine Änderung: %1 ist schon so</source>
        <translation>No change: %1 already holds these values</translation>
    </message>
    <message>
        <source>Probelauf: nichts geschrieben</source>
        <translation>Dry run: nothing written</translation>
    </message>
    <message>
        <source>Kein Wert ändert sich, aber die Datei würde in der Form geschrieben, die das Programm speichert.</source>
        <translation>No value changes, but the file would be written in the form the program saves.</translation>
    </message>
    <message>
        <source>logo.png: wird ersetzt</source>
        <translation>logo.png: will be replaced</translation>
    </message>
</context>
<context>
    <name>ScriptOutput</name>
    <message>
        <source>Gibt das Ergebnis als ein JSON-Objekt aus (für Skripte).</source>
        <translation>Prints the result as one JSON object (for scripts).</translation>
    </message>
    <message>
        <source>Zeigt auch die Passwörter.</source>
        <translation>Shows the passwords too.</translation>
    </message>
    <message>
        <source>Zeigt mit --json auch die Passwörter (sonst ********).</source>
        <translation>With --json, shows the passwords too (otherwise ********).</translation>
    </message>
</context>
<context>
    <name>SetCommand</name>
    <message>
        <source>Setzt Werte und speichert sie wie das Programm.</source>
        <translation>Sets values and saves them as the program does.</translation>
    </message>
    <message>
        <source>SCHLÜSSEL=WERT...</source>
        <translation>KEY=VALUE...</translation>
    </message>
    <message>
        <source>Wie „speichern + schliessen“, nachdem die Werte in die Felder eingegeben wurden: alle 23 Schlüssel in der Form, die das Programm schreibt, in einem Schritt. Zahlen werden dezimal gespeichert, Schalter als „ja“/„nein“, ein Spaltenformat wie aus einer Datei gelesen. Ein ungültiger Wert, ein unbekannter oder doppelter Schlüssel (auch zwischen Argumenten und --values-from): nichts wird geschrieben. Die Datei von --values-from ist UTF-8 (höchstens 4 MiB), eine Zuweisung je Zeile, Zeilenende LF oder CR LF; leere Zeilen zählen nicht. Blieben die Bytes der Datei, wie sie sind, wird nichts geschrieben (Meldung „Keine Änderung“). --dry-run zeigt je geändertem Schlüssel „SCHLÜSSEL: alt → neu“ (ein Passwort nur mit Namen) und schreibt nichts. Eine Datei ohne Byte-Order-Mark (und eine neue) wird in Windows-1252 geschrieben: würde ein Zeichen, das es dort nicht gibt, zu „?“, wird nichts geschrieben und die Meldung nennt die Zeichen (auch bei --dry-run); --replace-unsupported speichert trotzdem.</source>
        <translation>As “save + close” does after the values were typed into the fields: all 23 keys in the form the program writes, in one step. Numbers are saved in decimal, switches as “ja”/“nein”, a column format as read from a file. An invalid value, an unknown key or one given twice (between the arguments and --values-from too): nothing is written. The file of --values-from is UTF-8 (at most 4 MiB), one assignment per line, lines ending in LF or CR LF; empty lines do not count. If the file’s bytes would stay as they are, nothing is written (message “No change”). --dry-run shows “KEY: old → new” for each key that changes (a password by its name only) and writes nothing. A file without a byte-order mark (and a new one) is written in Windows-1252: if a character it lacks would become “?”, nothing is written and the message names the characters (with --dry-run too); --replace-unsupported saves anyway.</translation>
    </message>
    <message>
        <source>Aufruf: %1 set SCHLÜSSEL=WERT... oder %1 set --values-from DATEI</source>
        <translation>Usage: %1 set KEY=VALUE... or %1 set --values-from FILE</translation>
    </message>
</context>
<context>
    <name>SettingsController</name>
    <message>
        <source>Das gespeicherte Spaltenformat %1 konnte nicht gelesen werden: der Text ist kein gültiges Spaltenformat. Es bleibt in der Datei erhalten, solange diese Spalten nicht geändert werden.</source>
        <translation>The stored column format %1 could not be read: the text is no valid column format. It stays in the file as long as these columns are not changed.</translation>
    </message>
    <message>
        <source>Die Einstellungen sind noch nicht geladen; Layouts können erst danach geladen oder gespeichert werden</source>
        <translation>The settings are not loaded yet; layouts can be loaded or saved only after that</translation>
    </message>
    <message>
        <source>Die Einstellungen konnten nicht geladen werden. Damit die gespeicherten Einstellungen erhalten bleiben, wird nichts gespeichert</source>
        <translation>The settings could not be loaded. To keep the stored settings, nothing is saved</translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>Der Wert von %1 ist länger als %2 Zeichen; so lange Werte liest das Programm nicht.</source>
        <translation>The value of %1 is longer than %2 characters; the program does not read values that long.</translation>
    </message>
    <message>
        <source>Der Wert für %1 ist länger als %2 Zeichen und wird deshalb nicht gespeichert. Bitte den Wert im Feld kürzen</source>
        <translation>The value for %1 is longer than %2 characters and is therefore not saved. Please shorten the value in the field</translation>
    </message>
    <message>
        <source>Der Wert für %1 enthält einen Zeilenumbruch oder ein NUL-Zeichen und wird deshalb nicht gespeichert. Bitte den Wert im Feld korrigieren</source>
        <translation>The value for %1 contains a line break or a NUL character and is therefore not saved. Please correct the value in the field</translation>
    </message>
    <message>
        <source>Zeichen in %1</source>
        <translation>characters in %1</translation>
    </message>
    <message>
        <source>und</source>
        <translation>and</translation>
    </message>
</context>
<context>
    <name>StartnummernInfoPage</name>
    <message>
        <source>mit Startnummern Info</source>
        <translation>with start number info</translation>
    </message>
    <message>
        <source>Daten für Startnummern Info</source>
        <translation>Data for start number info</translation>
    </message>
    <message>
        <source>Daten, es können alle Formeln aus Zeitquell verwendet werden (z.Bsp. Startnr,&quot;Team &quot;&amp;&amp;[Verein]) \n für neue Zeile</source>
        <translation>Data, any Zeitquell formula can be used (e.g. Startnr,&quot;Team &quot;&amp;&amp;[Verein]) \n for a new line</translation>
    </message>
    <message>
        <source>suche StartNr in Feld</source>
        <translation>find StartNr in field</translation>
    </message>
    <message>
        <source>Feld</source>
        <translation>Field</translation>
    </message>
</context>
<context>
    <name>StateBinding</name>
    <message>
        <source>(Anzahl Spalten = %1)</source>
        <translation>(columns = %1)</translation>
    </message>
</context>
<context>
    <name>Tf_root</name>
    <message>
        <source>speichern + schliessen</source>
        <translation>save + close</translation>
    </message>
    <message>
        <source>Vorschau</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Vorschau der Anzeige (F5)</source>
        <translation>Preview of the display (F5)</translation>
    </message>
    <message>
        <source>Verbindung</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>Darstellung</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Überschrift</source>
        <translation>Heading</translation>
    </message>
    <message>
        <source>Startnummern Info</source>
        <translation>Start number info</translation>
    </message>
</context>
<context>
    <name>UeberschriftPage</name>
    <message>
        <source>Überschrift</source>
        <translation>Heading</translation>
    </message>
    <message>
        <source>Überschrift anzeigen</source>
        <translation>Show heading</translation>
    </message>
</context>
<context>
    <name>VerbindungPage</name>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>ZQ Server Name oder IP</source>
        <translation>ZQ server name or IP</translation>
    </message>
    <message>
        <source>lokal</source>
        <translation>local</translation>
    </message>
    <message>
        <source>Kundennummer</source>
        <translation>Customer number</translation>
    </message>
    <message>
        <source>Passwort</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Veranstaltungs Passwort</source>
        <translation>Event password</translation>
    </message>
    <message>
        <source>Passwort (nur wenn gesetzt)</source>
        <translation>Password (only if set)</translation>
    </message>
    <message>
        <source>Veranstaltungs ID</source>
        <translation>Event ID</translation>
    </message>
    <message>
        <source>VA ID (wenn leer dann auto)</source>
        <translation>Event ID (empty: automatic)</translation>
    </message>
    <message>
        <source>wenn die VA ID leer bleibt, wird die erste Veranstaltung auf dem Server genommen</source>
        <translation>if the event ID stays empty, the first event on the server is taken</translation>
    </message>
</context>
</TS>
