#pragma once

// Whether a change of one of a page's fields marks the line edited (the line
// is then refreshed by itself) or waits for the update command.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <initializer_list>

#include "instruction_editor/record_page.h"

namespace editmarks {

struct Change {
    const char* name;
    std::function<void()> change;
    bool marks;
};

inline void expectEditMarks(RecordPage* page, std::initializer_list<Change> changes)
{
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        QSignalSpy edited(page, &RecordPage::fieldEdited);
        c.change();
        EXPECT_EQ(edited.count() > 0, c.marks);
    }
}

}  // namespace editmarks
