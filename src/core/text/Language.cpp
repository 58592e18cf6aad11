/*
 * Maps the language file's keys to LanguageTexts fields through a table of member pointers, each
 * with its English text. SetDefaults puts the English back and empties the key hash. LoadTexts
 * reads section Language into a hash with lower-case keys and then fills every field from it. Text
 * looks up any other key on demand, filling in lost placeholders. LineBreaks turns the files'
 * character-code line breaks into real ones for both paths.
 */
#include "core/text/Language.h"
#include "core/text/IniFile.h"

#include <QRegularExpression>

namespace
{

// One row per field: the key in section Language, the field it fills and the English it falls back
// to. SetDefaults and LoadTexts both walk this table.
struct TextKey {
    const char *key;
    QString LanguageTexts::*member;
    const char *english;
};

const TextKey Keys[] = {
    { "Confirmation", &LanguageTexts::Confirmation, "Confirmation" },
    { "ExitProgram", &LanguageTexts::ExitProgram, "Do you wish to exit program?" },
    { "SaveProgram", &LanguageTexts::SaveProgram, "Do you wish to save the changes?" },
    { "Channel", &LanguageTexts::Channel, "Channel" },
    { "Info", &LanguageTexts::Info, " Information" },
    { "OutRange", &LanguageTexts::OutRange, "Frequency is Out of range." },
    { "Caution", &LanguageTexts::Caution, "Caution" },
    { "Close", &LanguageTexts::Close, "Closed" },
    { "Open", &LanguageTexts::Open, "Opened" },
    { "ComError", &LanguageTexts::ComError, "Please check all connections and communication port settings." },
    { "ModError", &LanguageTexts::ModError, "Model Type Wrong." },
    { "ClearData", &LanguageTexts::ClearData, "Do you wish to Clear Data?" },
    { "Modforce", &LanguageTexts::Modforce, "Do you wish to Force write data?" },
    { "ErrRange", &LanguageTexts::ErrRange, "The frequency number went wrong!" },
    { "ReadOk", &LanguageTexts::ReadOk, "Reading Completed." },
    { "WriteOk", &LanguageTexts::WriteOk, "Writing Completed." },
    { "LPortError", &LanguageTexts::LPortError, "Cannot Open Communication Port." },
};

} // namespace

QString LanguageTexts::WithoutAccessKey(QString caption)
{
    // The whole "(&A)" form goes, parentheses included, before the single "&" pass: "扫描(&A)"
    // becomes "扫描".
    static const QRegularExpression chinese(QStringLiteral("\\(&[^&)]\\)"));
    caption.remove(chinese);
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // An "&" is dropped and the character after it kept, so "&&" leaves one "&"; an "&" at the
        // very end has nothing after it and stays.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

QString LanguageTexts::LineBreaks(QString text)
{
    text.replace(QLatin1String("#13#10"), QLatin1String("\n"));
    text.replace(QLatin1String("#10#13"), QLatin1String("\n"));
    return text;
}

void LanguageTexts::SetDefaults()
{
    for (const auto &k : Keys)
        this->*k.member = QString::fromLatin1(k.english);
    m_texts.clear();
    m_qtLocale.clear();
}

namespace
{

// A translation that lost one of the English text's placeholders would drop
// what it carries (a file name, a reason): the missing ones go at its end.
QString withPlaceholdersOf(QString value, const QString &english)
{
    // Only %1 to %9 are checked. With English "Cannot open %1: %2" and a translation "%1 geht
    // nicht", the result is "%1 geht nicht %2".
    for (int n = 1; n <= 9; ++n) {
        const QString mark = QLatin1Char('%') + QString::number(n);
        if (english.contains(mark) && !value.contains(mark))
            value += QLatin1Char(' ') + mark;
    }
    return value;
}

} // namespace

QString LanguageTexts::Text(const char *key, const char *english) const
{
    // The hash holds lower-case keys, so the key is lowered here. A key present with an empty
    // value counts as missing and gives the English.
    const QString value = m_texts.value(QString::fromLatin1(key).toLower());
    const QString source = QString::fromUtf8(english);
    return LineBreaks(value.isEmpty() ? source : withPlaceholdersOf(value, source));
}

QString LanguageTexts::LoadTexts(const QString &appFolder, const QString &languageName)
{
    // A missing file gives no entries and an empty problem, so every field keeps its English
    // fallback. The problem returned is this first file's, even when English.Ini is read in its
    // place.
    IniFile ini(appFolder + languageName + QStringLiteral(".Ini"));
    const QString problem = ini.problem();
    if (!problem.isEmpty()) {
        // English is what the built-in texts are too, should that file fail as well.
        ini = IniFile(appFolder + QStringLiteral("English.Ini"));
    }
    m_texts.clear();
    // entries() already keeps only the first of keys that differ only in case, so lowering them
    // here cannot overwrite one with another.
    for (const auto &[key, value] : ini.entries(QStringLiteral("Language")))
        m_texts.insert(key.toLower(), value);
    m_qtLocale = m_texts.value(QStringLiteral("qtlocale"));
    for (const auto &k : Keys)
        this->*k.member
            = LineBreaks(m_texts.value(QString::fromLatin1(k.key).toLower(), QString::fromLatin1(k.english)));
    return problem;
}
