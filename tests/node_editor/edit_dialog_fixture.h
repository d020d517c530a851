#pragma once

// A scene whose nodes open the real node edit dialog as the user opens it,
// with every question of the dialog answered from `dialogs`.

#include "node_editor/node_edit_dialog.h"

#include "graph/FlowChartScene.h"
#include "graph/node_graphics_node.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"
#include "support/content_scene_fixture.h"
#include "support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <QGraphicsSceneMouseEvent>
#include <QObject>

#include <memory>

class EditDialogFixture : public ContentSceneTest {
protected:
    void SetUp() override
    {
        ContentSceneTest::SetUp();
        NodeEditDialog::install();
        NodeEditDialog::setDefaultUserDialogs(dialogs);
    }
    void TearDown() override
    {
        NodeEditDialog::setDefaultUserDialogs({});
        scene.reset();
        ContentSceneTest::TearDown();
        QDMNodeContentWidget::setEditDialogOpener({});
        Scene::setPendingEditsHook({});
    }

    // Opens the node as the user does: a double click on its card.
    NodeEditDialog* open(const std::shared_ptr<Node>& node)
    {
        QGraphicsSceneMouseEvent click(QEvent::GraphicsSceneMouseDoubleClick);
        click.setButton(Qt::LeftButton);
        scene->getFcScene()->sendEvent(node->getGrNode(), &click);
        QDMNodeContentWidget* content = QDMNodeContentWidget::existingOf(*node);
        NodeEditDialog* dialog = content ? NodeEditDialog::existingFor(content) : nullptr;
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog && dialog->isVisible());
        return dialog;
    }

    std::shared_ptr<ScriptedUserDialogs> dialogs = std::make_shared<ScriptedUserDialogs>();
};
