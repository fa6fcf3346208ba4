/*
 * Checks which folder the file dialogs open in and what an answer leaves behind, with a fake set
 * of dialogs that gives a preset answer and records its requests. The fixture registers the fake
 * with Services before a test and takes it out again afterwards, over a temporary folder tree with
 * one file in it. The main test runs a list of dialog calls in sequence, where a step depends on
 * the folder left by the step before. The other tests write the stored folder directly or remove
 * the dialogs. Both FileChooser and the tests reach that folder through the store, under
 * keys::lastFolder.
 */
#include "platform/file_chooser.h"

#include "platform/services.h"
#include "store/key_value_store.h"
#include "store/store_keys.h"

#include "support/app/app_test.h"
#include "support/app/fake_file_dialogs.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>

using namespace nodara;
using namespace nodara::test;

namespace {

class FileChooserTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Services::setFileDialogs(&m_dialogs);
        ASSERT_TRUE(QDir().mkpath(m_files.filePath(QStringLiteral("maps/links"))));
        // Opening for writing is enough to create an empty file, and the temporary QFile closes it
        // at the end of the statement. The maps folder has to exist by now, since QFile creates no
        // folders.
        QFile(m_files.filePath(QStringLiteral("maps/plan.nodx"))).open(QIODevice::WriteOnly);
    }
    void TearDown() override
    {
        // Services holds a plain pointer to a member of this fixture, so it is cleared before that
        // member is destroyed.
        Services::setFileDialogs(nullptr);
        AppTest::TearDown();
    }

    static QString defaultStart()
    {
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return QDir(documents).exists() ? documents : QDir::homePath();
    }

    QString path(const char *relative) const
    {
        return m_files.filePath(QString::fromUtf8(relative));
    }

    QTemporaryDir m_files;
    FakeFileDialogs m_dialogs;
};

// Each kind of dialog starts where the last choice was made; a cancel changes nothing.
TEST_F(FileChooserTest, TheNextDialogStartsInTheFolderOfTheLastChoice)
{
    struct Step {
        const char *name;
        std::function<bool(FileChooser::PathCallback)> ask;
        std::optional<QString> answer;
        QString expectedStart; // empty: the default start
        // What startFolder() must give after this step, and so the expectedStart of the step that
        // follows. Inserting or reordering steps means adjusting both.
        QString nextStart;
    };
    const QList<FileDialogs::FileType> types{
        {QStringLiteral("Nodara Project"), {QStringLiteral("nodx")}}};
    const QList<FileDialogs::FileType> pictureTypes{
        {QStringLiteral("PNG Image"), {QStringLiteral("png")}},
        {QStringLiteral("SVG Image"), {QStringLiteral("svg")}}};
    // No index can have this value, so the check after the loop also fails when the type callback
    // has not run.
    int chosenType = -2;
    const std::vector<Step> steps{
        {"open a file",
         [&](auto done) {
             return FileChooser::chooseFileToOpen(QStringLiteral("Import"), types, done);
         },
         path("maps/plan.nodx"), QString(), path("maps")},
        {"a cancelled folder choice",
         [](auto done) { return FileChooser::chooseFolder(QStringLiteral("Pick Folder"), done); },
         std::nullopt, path("maps"), path("maps")},
        {"a folder",
         [](auto done) { return FileChooser::chooseFolder(QStringLiteral("Pick Folder"), done); },
         path("maps/links"), path("maps"), path("maps/links")},
        {"save as a new file",
         [&](auto done) {
             return FileChooser::chooseSaveLocation(QStringLiteral("Save Project"), types,
                                                    QStringLiteral("new.nodx"), done);
         },
         path("new.nodx"), path("maps/links"), path(".")},
        {"save as a type",
         [&](auto done) {
             // The suggested name ends in .png, type 0, but the answer is out.svg. Its extension
             // belongs to the second entry of pictureTypes, so the callback must receive 1.
             return FileChooser::chooseSaveLocationAndType(
                 QStringLiteral("Export"), pictureTypes, QStringLiteral("map.png"),
                 [&, done](std::optional<QString> p, int type) {
                     chosenType = type;
                     done(p);
                 });
         },
         path("maps/links/out.svg"), path("."), path("maps/links")},
        {"any file",
         [](auto done) { return FileChooser::chooseAnyFile(QStringLiteral("Pick File"), done); },
         path("maps/plan.nodx"), path("maps/links"), path("maps")},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        m_dialogs.answer = step.answer;
        // Differs from the answer of each step, so a callback that does not run is noticed even
        // where the expected answer is nullopt.
        std::optional<QString> answered = QStringLiteral("not answered");
        ASSERT_TRUE(step.ask([&](std::optional<QString> p) { answered = p; }));
        EXPECT_EQ(answered, step.answer);
        const QString expectedStart =
            step.expectedStart.isEmpty() ? defaultStart() : step.expectedStart;
        // Compared as QDir and not as text, because path(".") ends in a dot while the same folder
        // may be reported without it.
        EXPECT_EQ(QDir(m_dialogs.requests.last().startFolder), QDir(expectedStart));
        EXPECT_EQ(QDir(FileChooser::startFolder()), QDir(step.nextStart));
    }
    // Dialogs that cannot tell the picked type answer the one the path's extension names.
    EXPECT_EQ(chosenType, 1);
    // The last step picked maps/plan.nodx, so the stored value is the folder around the chosen
    // file.
    const std::optional<QJsonValue> stored = store().value(keys::lastFolder);
    ASSERT_TRUE(stored && stored->isString());
    EXPECT_EQ(QDir(stored->toString()), QDir(path("maps")));
}

TEST_F(FileChooserTest, AStoredFolderThatIsGoneOrNoFolderGivesTheDefaultStart)
{
    // A path that does not exist, a path that is a file, and a value that is no string.
    for (const QJsonValue &stored :
         {QJsonValue(path("gone")), QJsonValue(path("maps/plan.nodx")), QJsonValue(42)}) {
        store().setValue(keys::lastFolder, stored);
        EXPECT_EQ(FileChooser::startFolder(), defaultStart());
    }
}

TEST_F(FileChooserTest, WithoutFileDialogsNothingIsAskedAndNothingAnswers)
{
    // Undoes the registration made in SetUp. The call must then report false, leave its callback
    // alone and store no folder.
    Services::setFileDialogs(nullptr);
    bool answered = false;
    EXPECT_FALSE(FileChooser::chooseAnyFile(QStringLiteral("Pick File"),
                                            [&](std::optional<QString>) { answered = true; }));
    EXPECT_FALSE(answered);
    EXPECT_FALSE(store().value(keys::lastFolder).has_value());
}

} // namespace
