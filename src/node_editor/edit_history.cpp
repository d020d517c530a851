/*
 * Keeps whole-content snapshots on two stacks, so a step back or forth swaps the caller's current
 * state for a stored one. Undo drains its stack first, then takes the applied snapshot once, then
 * the initial one.
 */
#include "node_editor/edit_history.h"

bool EditorState::operator==(const EditorState& o) const
{
    return programCode == o.programCode && states == o.states && stateOrder == o.stateOrder
        && stateMutex == o.stateMutex && actions == o.actions && properties == o.properties && objects == o.objects
        && objectTitle == o.objectTitle && description == o.description && inputSocketCount == o.inputSocketCount
        && outputSocketCount == o.outputSocketCount && annotations == o.annotations;
}

void EditHistory::save(const EditorState& current)
{
    m_undo.push_back(current);
    // Redo pushes without trimming, so the stack may already hold 101 steps; this save makes 102
    // and the loop drops two.
    while (int(m_undo.size()) > kMaxUndoSteps)
        m_undo.erase(m_undo.begin());
    m_redo.clear();
}

void EditHistory::setInitial(const EditorState& state)
{
    // Both stacks are left as they are.
    m_initial = state;
    m_hasApplied = false;
}

void EditHistory::setApplied(const EditorState& state)
{
    m_applied = state;
    m_hasApplied = true;
}

void EditHistory::clearStacks()
{
    m_undo.clear();
    m_redo.clear();
}

bool EditHistory::initialWorthRestoring() const
{
    // A snapshot holding just a title, actions or annotations does not count.
    return !m_initial.programCode.isEmpty() || !m_initial.states.isEmpty();
}

std::optional<EditHistory::Undo> EditHistory::undo(const EditorState& current)
{
    if (!m_undo.empty()) {
        m_redo.push_back(current);
        Undo step{m_undo.back(), UndoSource::Stack};
        m_undo.pop_back();
        return step;
    }
    if (m_hasApplied) {
        m_redo.push_back(current);
        // Lowered so that the next undo reaches the initial snapshot.
        m_hasApplied = false;
        return Undo{m_applied, UndoSource::Applied};
    }
    if (!initialWorthRestoring())
        return std::nullopt;
    // The initial snapshot stays, so this can repeat.
    m_redo.push_back(current);
    return Undo{m_initial, UndoSource::Initial};
}

std::optional<EditorState> EditHistory::redo(const EditorState& current)
{
    if (m_redo.empty())
        return std::nullopt;
    // Calling save() here would empty the redo stack before its step is read.
    m_undo.push_back(current);
    EditorState next = m_redo.back();
    m_redo.pop_back();
    return next;
}

bool EditHistory::canUndo() const
{
    // Must match the three cases in undo().
    return !m_undo.empty() || m_hasApplied || initialWorthRestoring();
}
