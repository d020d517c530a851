#pragma once

#include "node_model/node_content.h"

#include <QPointer>
#include <QTabWidget>
#include <QTextEdit>

#include <functional>
#include <optional>

// The widgets of a node's edit dialog that its side panes work with. The
// dialog lives in a higher layer; the layer that installs a pane tells it
// where these are. Any of them is null while there is no dialog.
struct NodeDialogWidgets {
    QPointer<QTextEdit> program;            // the program editor
    QPointer<QTabWidget> formatTabs;        // left: 0 "流程图格式", 1 "状态图格式"
    QPointer<QTextEdit> stateDiagramView;   // the read-only state-diagram view of tab 1
    QPointer<QTabWidget> rightTabs;         // 0 "数据编码", 1 "流程图", 2 "AI助手", 3 "注释"
    // The node's content as the dialog shows it, what its write-back would
    // store; empty while there is no dialog. Without it a pane reads the
    // node as stored.
    std::function<std::optional<NodeContent>()> shownContent = {};
};

using NodeDialogLocator = std::function<NodeDialogWidgets()>;
