/*
 * Checks the undo and redo bookkeeping of the edit dialog's history, with snapshots told apart by
 * their program text. Undo takes from the stack of saved states first, then the applied snapshot,
 * then the initial one. The state passed to undo or redo is the current one, which goes onto the
 * opposite stack so that the step can be reversed.
 */
#include "node_editor/edit_history.h"

#include <gtest/gtest.h>

namespace {

EditorState withProgram(const QString& program)
{
    EditorState s;
    s.programCode = program;
    return s;
}

TEST(EditHistory, KeepsTheNewestHundredAndEverySaveEmptiesRedo)
{
    EditHistory history;
    for (int i = 0; i < 101; ++i)
        history.save(withProgram(QString::number(i)));
    EXPECT_EQ(history.undoSize(), 100);
    const auto first = history.undo(withProgram(QStringLiteral("now")));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->state.programCode, QStringLiteral("100"));
    EXPECT_TRUE(history.canRedo());
    // The undo above freed a slot, so this save brings the stack back to 100 entries without
    // dropping "1".
    history.save(withProgram(QStringLiteral("again")));
    EXPECT_FALSE(history.canRedo());
    // The oldest snapshot "0" went when the 101st came.
    std::optional<EditHistory::Undo> last;
    while (history.undoSize() > 0)
        last = history.undo(withProgram(QString()));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->state.programCode, QStringLiteral("1"));
}

TEST(EditHistory, UndoFallsBackToTheAppliedThenTheInitialSnapshot)
{
    EditHistory history;
    history.setInitial(withProgram(QStringLiteral("opened")));
    history.setApplied(withProgram(QStringLiteral("applied")));
    const auto applied = history.undo(withProgram(QStringLiteral("typed")));
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->source, EditHistory::UndoSource::Applied);
    EXPECT_EQ(applied->state.programCode, QStringLiteral("applied"));
    // The applied snapshot serves one undo only, which lets the next one reach the initial
    // snapshot.
    EXPECT_FALSE(history.hasApplied());
    // The initial snapshot stays and can be returned to again; each time
    // one more redo entry.
    for (int i = 1; i <= 2; ++i) {
        const auto initial = history.undo(withProgram(QStringLiteral("x")));
        ASSERT_TRUE(initial);
        EXPECT_EQ(initial->source, EditHistory::UndoSource::Initial);
        EXPECT_EQ(initial->state.programCode, QStringLiteral("opened"));
    }
    // The redo stack now holds "typed", "x", "x"; redo takes the newest and moves the state passed
    // in to the undo stack, leaving 1 and 2 entries.
    EXPECT_EQ(history.redoSize(), 3);
    const auto redone = history.redo(withProgram(QStringLiteral("opened")));
    ASSERT_TRUE(redone);
    EXPECT_EQ(redone->programCode, QStringLiteral("x"));
    EXPECT_EQ(history.undoSize(), 1);
    EXPECT_EQ(history.redoSize(), 2);
}

TEST(EditHistory, NothingToUndoForAnEmptyInitialSnapshot)
{
    EditHistory history;
    history.setInitial(EditorState());
    EXPECT_FALSE(history.canUndo());
    // A refused undo must not store the current state either, or redo would become available.
    EXPECT_FALSE(history.undo(withProgram(QStringLiteral("typed"))));
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.redo(EditorState()));

    EditorState withState;
    // One state name with an empty text is enough for the initial snapshot to count as content.
    withState.states.insert(QStringLiteral("运行"), QString());
    history.setInitial(withState);
    EXPECT_TRUE(history.canUndo());
}

TEST(EditHistory, OpeningClearsTheAppliedFlagAndOkClearsBothStacks)
{
    EditHistory history;
    history.save(withProgram(QStringLiteral("a")));
    history.setApplied(withProgram(QStringLiteral("b")));
    // Takes "a" from the stack and puts "c" on the redo stack, so that clearStacks has a redo
    // entry to remove.
    history.undo(withProgram(QStringLiteral("c")));
    history.setApplied(withProgram(QStringLiteral("d")));
    history.clearStacks();
    EXPECT_EQ(history.undoSize(), 0);
    EXPECT_EQ(history.redoSize(), 0);
    EXPECT_TRUE(history.canUndo());   // through the applied flag
    // A new initial snapshot drops the applied one, and being empty itself it leaves nothing to go
    // back to.
    history.setInitial(EditorState());
    EXPECT_FALSE(history.hasApplied());
    EXPECT_FALSE(history.canUndo());
}

} // namespace
