#pragma once

#include "node_model/node_content.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// What the node edit dialog puts back on undo and redo: the whole content
// as the user edits it. The node type, the trigger flags and the error lines
// are not part of it.
struct EditorState {
    QString programCode;
    QMap<QString, QString> states;
    QList<QString> stateOrder;
    QMap<QString, QList<QString>> stateMutex;
    QMap<QString, QString> actions;
    QMap<QString, std::pair<QString, QString>> properties;   // name -> (value, type)
    QMap<QString, std::pair<QString, QString>> objects;      // name -> (type, description)
    QString objectTitle;
    QString description;
    int inputSocketCount = 0;
    int outputSocketCount = 0;
    QList<ProgramAnnotation> annotations;

    bool operator==(const EditorState& other) const;
    bool operator!=(const EditorState& other) const { return !(*this == other); }
};

// The undo and redo stacks of one node's edit dialog with its two fixed
// snapshots: the one taken when the dialog was opened and the one taken
// after the last successful write-back. Plain bookkeeping; the dialog
// captures and restores.
class EditHistory {
public:
    static constexpr int kMaxUndoSteps = 100;

    // How an undo found the snapshot it hands back.
    enum class UndoSource { Stack, Applied, Initial };
    struct Undo {
        EditorState state;
        UndoSource source;
    };

    // Before a structural edit: pushes `current`, drops the oldest beyond
    // the limit, empties the redo stack.
    void save(const EditorState& current);
    // When the dialog opens; clears the applied flag.
    void setInitial(const EditorState& state);
    // After a successful write-back; raises the applied flag.
    void setApplied(const EditorState& state);
    // The loud write-back (OK) empties both stacks.
    void clearStacks();
    void clearRedo() { m_redo.clear(); }

    // The snapshot to restore, with `current` pushed onto the redo stack;
    // none when there is nothing to go back to.
    std::optional<Undo> undo(const EditorState& current);
    // The snapshot to restore, with `current` pushed onto the undo stack
    // (the limit is not applied here); none when the redo stack is empty.
    std::optional<EditorState> redo(const EditorState& current);

    bool canUndo() const;
    bool canRedo() const { return !m_redo.empty(); }
    int undoSize() const { return int(m_undo.size()); }
    int redoSize() const { return int(m_redo.size()); }
    bool hasApplied() const { return m_hasApplied; }
    const EditorState& initial() const { return m_initial; }

private:
    bool initialWorthRestoring() const;

    std::vector<EditorState> m_undo;   // oldest first
    std::vector<EditorState> m_redo;   // next to redo last
    EditorState m_initial;
    EditorState m_applied;
    bool m_hasApplied = false;
};
