#pragma once

// A fixture for the editor's tests: the editor shown on a project, or a document on its own.

#include "editor/editor_document.h"
#include "editor/main_screen.h"
#include "model/project_model.h"
#include "shell/navigator.h"
#include "store/node_store.h"

#include "support/app/app_test.h"

#include <QtCore/QPointer>

#include <memory>

namespace nodara::test {

class EditorTest : public AppTest {
protected:
    // Shows the editor for `project` in a window of `size` and waits until it has loaded it.
    MainScreen &open(const ProjectModel &project, QSize size = {1280, 720})
    {
        Navigator &nav = bareNavigator(size);
        m_screen = new MainScreen(project);
        nav.replaceAll(m_screen);
        EXPECT_TRUE(waitFor([this] { return m_screen && m_screen->isProjectInitialized(); }));
        return *m_screen;
    }

    // A document not shown by any editor, over a node store of the test's key-value store; made
    // on the first call.
    EditorDocument &ownDocument()
    {
        if (!m_ownDocument) {
            m_ownNodes = std::make_unique<NodeStore>(store());
            m_ownDocument = std::make_unique<EditorDocument>(*m_ownNodes);
        }
        return *m_ownDocument;
    }

    QPointer<MainScreen> m_screen;

private:
    std::unique_ptr<NodeStore> m_ownNodes;
    std::unique_ptr<EditorDocument> m_ownDocument;
};

} // namespace nodara::test
