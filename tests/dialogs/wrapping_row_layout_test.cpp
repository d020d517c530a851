#include "dialogs/wrapping_row_layout.h"

#include "support/case_name.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

constexpr int kGap = 6;

// One widget of a row: its preferred width and height, its minimum and
// maximum width, whether it expands sideways, whether it is a separator and
// whether it is hidden.
struct Block {
    int width;
    int height = 20;
    int minimum = -1;   // -1: its preferred width
    int maximum = QWIDGETSIZE_MAX;
    bool expands = false;
    bool separator = false;
    bool hidden = false;
};

Block separatorBlock() { return Block{6, 6, -1, QWIDGETSIZE_MAX, false, true}; }
Block field(int width, int minimum, int maximum) { return Block{width, 20, minimum, maximum, true}; }
Block hiddenBlock(int width) { return Block{width, 20, -1, QWIDGETSIZE_MAX, false, false, true}; }

const QRect kNoRoom(0, 0, 0, 0);

class BlockWidget : public QWidget {
public:
    BlockWidget(const Block& block, QWidget* parent) : QWidget(parent), block(block)
    {
        setSizePolicy(block.expands ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                      block.separator ? QSizePolicy::Preferred : QSizePolicy::Fixed);
        setMaximumWidth(block.maximum);
    }
    QSize sizeHint() const override { return {block.width, block.height}; }
    QSize minimumSizeHint() const override
    {
        return {block.minimum < 0 ? block.width : block.minimum, block.height};
    }

private:
    Block block;
};

// A row laid out in a width: where each block lands, in the order added. A
// separator that takes no room has an empty place (kNoRoom); the place of a
// hidden block is not looked at.
struct RowCase {
    const char* what;
    int width;
    std::vector<Block> blocks;
    std::vector<QRect> places;
};

void PrintTo(const RowCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class WrappingRowLayoutTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(WrappingRowLayoutTest, BreaksLinesWhereTheNextWidgetNoLongerFits)
{
    const RowCase& c = GetParam();
    ASSERT_EQ(c.blocks.size(), c.places.size());
    QWidget host;
    auto* row = new WrappingRowLayout(&host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kGap);
    std::vector<QWidget*> widgets;
    for (const Block& block : c.blocks) {
        auto* widget = new BlockWidget(block, &host);
        if (block.separator)
            row->addSeparator(widget);
        else
            row->addWidget(widget);
        widget->setVisible(!block.hidden);
        widgets.push_back(widget);
    }
    host.resize(c.width, 200);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    row->setGeometry(QRect(0, 0, c.width, 200));

    int bottom = 0;
    for (size_t i = 0; i < widgets.size(); ++i) {
        if (c.blocks[i].hidden)
            continue;
        const QRect place = widgets[i]->geometry();
        if (c.places[i] == kNoRoom)
            EXPECT_TRUE(place.isEmpty()) << "block " << i << " takes " << place.width() << "x" << place.height();
        else
            EXPECT_EQ(place, c.places[i]) << "block " << i;
        if (!place.isEmpty())
            bottom = std::max(bottom, place.bottom() + 1);
    }
    EXPECT_EQ(row->heightForWidth(c.width), bottom) << "the height the row asks at its width";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WrappingRowLayoutTest,
    ::testing::Values(
        RowCase{"all on one line", 300, {{80}, {80}, {80}}, {{0, 0, 80, 20}, {86, 0, 80, 20}, {172, 0, 80, 20}}},
        RowCase{"an exact fit stays on one line",
                252,
                {{80}, {80}, {80}},
                {{0, 0, 80, 20}, {86, 0, 80, 20}, {172, 0, 80, 20}}},
        RowCase{"the widget that does not fit starts the next line",
                251,
                {{80}, {80}, {80}},
                {{0, 0, 80, 20}, {86, 0, 80, 20}, {0, 26, 80, 20}}},
        RowCase{"a line is as tall as its tallest widget, the others centred on it",
                300,
                {{80}, {80, 30}},
                {{0, 5, 80, 20}, {86, 0, 80, 30}}},
        RowCase{"a separator stands between neighbours on one line",
                300,
                {{80}, separatorBlock(), {80}},
                {{0, 0, 80, 20}, {86, 0, 6, 20}, {98, 0, 80, 20}}},
        RowCase{"the separator's room counts for the fit",
                170,
                {{80}, separatorBlock(), {80}},
                {{0, 0, 80, 20}, kNoRoom, {0, 26, 80, 20}}},
        RowCase{"separators at either end of the row take no room",
                300,
                {separatorBlock(), {80}, separatorBlock()},
                {kNoRoom, {0, 0, 80, 20}, kNoRoom}},
        RowCase{"two separators in a row show as one",
                300,
                {{80}, separatorBlock(), separatorBlock(), {80}},
                {{0, 0, 80, 20}, kNoRoom, {86, 0, 6, 20}, {98, 0, 80, 20}}},
        RowCase{"a hidden widget takes no room",
                300,
                {{80}, hiddenBlock(80), {80}},
                {{0, 0, 80, 20}, kNoRoom, {86, 0, 80, 20}}},
        RowCase{"a field takes the line's spare room up to its maximum",
                400,
                {field(130, 30, 200), {80}},
                {{0, 0, 200, 20}, {206, 0, 80, 20}}},
        RowCase{"a field narrows before the line breaks",
                150,
                {field(130, 30, 200), {80}},
                {{0, 0, 64, 20}, {70, 0, 80, 20}}},
        RowCase{"a field below its minimum moves to the next line",
                110,
                {{80}, field(130, 30, 200)},
                {{0, 0, 80, 20}, {0, 26, 110, 20}}},
        RowCase{"a widget wider than the line narrows to it", 100, {{150, 20, 60}}, {{0, 0, 100, 20}}}));

// A group laid out by its own layout stays on one line; a stretch in it
// takes the line's spare room, so the group's widgets stand at the right,
// beside the widget before it or, where they no longer fit there, on the
// next line.
TEST(WrappingRowLayoutGroupTest, AGroupStaysWholeAndItsStretchPushesItToTheRight)
{
    struct Case {
        int width;
        QRect first;
        QRect second;
    };
    for (const Case& c : {Case{400, {284, 0, 60, 20}, {350, 0, 50, 20}}, Case{202, {86, 0, 60, 20}, {152, 0, 50, 20}},
                          Case{201, {85, 26, 60, 20}, {151, 26, 50, 20}}}) {
        SCOPED_TRACE(c.width);
        QWidget host;
        auto* row = new WrappingRowLayout(&host);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kGap);
        auto* lead = new BlockWidget({80}, &host);
        row->addWidget(lead);
        auto* group = new QHBoxLayout;
        group->setSpacing(kGap);
        group->addStretch();
        auto* first = new BlockWidget({60}, &host);
        auto* second = new BlockWidget({50}, &host);
        group->addWidget(first);
        group->addWidget(second);
        row->addLayout(group);
        host.resize(c.width, 200);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        row->setGeometry(QRect(0, 0, c.width, 200));
        EXPECT_EQ(lead->geometry(), QRect(0, 0, 80, 20));
        EXPECT_EQ(first->geometry(), c.first);
        EXPECT_EQ(second->geometry(), c.second);
        EXPECT_EQ(row->minimumSize(), QSize(60 + kGap + 50, 20)) << "the group is as narrow as its widgets";
    }
}

// The row can narrow to its widest widget (separators give way), and its
// preferred size puts every widget on one line.
TEST(WrappingRowLayoutSizeTest, NarrowsToItsWidestWidgetAndPrefersOneLine)
{
    QWidget host;
    auto* row = new WrappingRowLayout(&host);
    row->setContentsMargins(5, 2, 5, 2);
    row->setSpacing(kGap);
    row->addWidget(new BlockWidget({80}, &host));
    row->addSeparator(new BlockWidget(separatorBlock(), &host));
    row->addWidget(new BlockWidget(field(130, 30, 200), &host));
    row->addWidget(new BlockWidget({90, 26}, &host));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(row->minimumSize(), QSize(90 + 10, 26 + 4));
    EXPECT_EQ(row->sizeHint(), QSize(80 + 6 + 6 + 6 + 130 + 6 + 90 + 10, 26 + 4));
    EXPECT_EQ(row->heightForWidth(100), 2 + 20 + 6 + 20 + 6 + 26 + 2) << "one widget a line";
    EXPECT_EQ(row->expandingDirections(), Qt::Orientations()) << "the rows below keep the spare height";
}

}  // namespace
