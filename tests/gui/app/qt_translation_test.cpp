/*
 * Checks installQtTranslation. With Qt's Russian catalogue present, it makes Qt's own dialog
 * strings Russian even under an English default locale. Given a folder without the catalogue, it
 * returns null and leaves the texts English. After each test the fixture removes and deletes any
 * translator that was installed and resets the default locale.
 */
#include "app/qt_translation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTranslator>

namespace rizud {
namespace {

// Removes what installQtTranslation put in, so that the other tests see Qt as they found it.
class QtTranslationTest : public testing::Test {
protected:
    void TearDown() override
    {
        if (m_installed) {
            QCoreApplication::removeTranslator(m_installed);
            delete m_installed;
        }
        QLocale::setDefault(QLocale::system());
    }
    // Each test sets this to what installQtTranslation returned; TearDown deletes it.
    QTranslator* m_installed = nullptr;
};

TEST_F(QtTranslationTest, QtDialogTextsAreRussianWhateverTheLocale)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Skips rather than fails where the catalogue is not installed.
    if (!QFile::exists(QDir(folder).filePath(QStringLiteral("qtbase_ru.qm"))))
        GTEST_SKIP() << "Qt's Russian translation is not installed in " << folder.toStdString();
    // An English default locale shows that the translation is chosen whatever the locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_installed = installQtTranslation();
    ASSERT_NE(m_installed, nullptr);

    const struct {
        const char* context;
        const char* english;
        const char* russian;
    } cases[] = {
        {"QFileDialog", "&Save", "&Сохранить"},
        {"QFileDialog", "Look in:", "Перейти к:"},
        {"QPlatformTheme", "Cancel", "Отмена"},
        {"QColorDialog", "Select Color", "Выбор цвета"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.english).toStdString(), c.russian)
            << c.context << " " << c.english;
}

TEST_F(QtTranslationTest, MissingTranslationLeavesQtEnglish)
{
    // A folder that does not exist holds no catalogue.
    m_installed = installQtTranslation(QDir::tempPath() + QStringLiteral("/no-such-folder"));
    EXPECT_EQ(m_installed, nullptr);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Save").toStdString(), "&Save");
}

} // namespace
} // namespace rizud
