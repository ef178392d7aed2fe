#pragma once
#include "base/InterfaceLanguage.h"

class QCoreApplication;

// The program's English texts (Qt Linguist): the German texts in the code are
// the source, translations/VADaroradarAdadad_en.ts holds their English for the
// window, the command line and the core libraries' messages alike, and the
// build embeds it here as ":/i18n/VADaroradarAdadad_en.qm".

// Installs the texts of the given language on the window's application: the
// program's own (none in German, whose texts are the source) and Qt's
// standard buttons and dialogs (SpeakQtTexts). A second call replaces the
// translators of the first. Numbers and stored values do not change with the
// language: the default locale stays German.
void Speak(QCoreApplication &app, InterfaceLanguage language);

// The program's own texts alone: the English .qm, and in German nothing at
// all, not even a translator. The command line starts with these.
void SpeakOwnTexts(QCoreApplication &app, InterfaceLanguage language);

// Qt's own texts: qtbase_de in German; in English none, Qt's are English.
void SpeakQtTexts(QCoreApplication &app, InterfaceLanguage language);
