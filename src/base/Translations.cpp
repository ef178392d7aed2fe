/*
 * Installs Qt translators on the application for the chosen interface language: for a language
 * other than German, the program's English catalog from resources, and for German, Qt's qtbase
 * German catalog. Each installed translator carries a fixed object name and has the application as
 * parent, so Speak can find and remove the previous ones before installing new ones.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace
{

const char kTranslatorName[] = "vad_translator";

void Install(QCoreApplication &app, std::unique_ptr<QTranslator> translator)
{
    translator->setObjectName(QLatin1String(kTranslatorName));
    // The application becomes the parent and so owns the translator that release hands over.
    translator->setParent(&app);
    QCoreApplication::installTranslator(translator.release());
}

} // namespace

void Speak(QCoreApplication &app, InterfaceLanguage language)
{
    // Only direct children with this name are removed, so translators installed by other code
    // stay.
    for (QTranslator *old :
         app.findChildren<QTranslator *>(QLatin1String(kTranslatorName), Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    // The default locale is German whatever the language, so numbers are formatted the same.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    SpeakQtTexts(app, language);
    SpeakOwnTexts(app, language);
}

void SpeakOwnTexts(QCoreApplication &app, InterfaceLanguage language)
{
    if (language == InterfaceLanguage::German)
        return;
    auto own = std::make_unique<QTranslator>();
    // If the catalog fails to load, nothing is installed and the German source texts stay.
    if (own->load(QStringLiteral(":/i18n/VADaroradarAdadad_en.qm")))
        Install(app, std::move(own));
}

void SpeakQtTexts(QCoreApplication &app, InterfaceLanguage language)
{
    if (language != InterfaceLanguage::German)
        return;
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        Install(app, std::move(qt));
}
