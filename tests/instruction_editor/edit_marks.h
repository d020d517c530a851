#pragma once

// Whether a change of one of a page's fields marks the line edited (the line
// is then refreshed by itself, at once or after a new mode's rows settled)
// or waits for the update command.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <string>
#include <vector>

#include "instruction_editor/record_page.h"

namespace editmarks {

struct Change {
    std::string name;
    std::function<void()> change;
    bool marks;
};

inline void expectEditMarks(RecordPage* page, const std::vector<Change>& changes)
{
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        QSignalSpy edited(page, &RecordPage::fieldEdited);
        QSignalSpy modeEdited(page, &RecordPage::modeEdited);
        c.change();
        EXPECT_EQ(edited.count() + modeEdited.count() > 0, c.marks);
    }
}

}  // namespace editmarks
