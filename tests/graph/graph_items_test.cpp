// The canvas scene, node styles and the node, edge, socket and cut-line items.
#include "graph_fixture.h"

#include "graph/node_graphics_cutLine.h"
#include "graph/node_style.h"
#include "graph/node_title_item.h"
#include "support/log_capture.h"

#include <QGraphicsSceneMouseEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

using namespace graphtest;

namespace {

// Checks the drawn side of the graph: style lookup, grid lines, edge paths and pens, socket
// colours, the cut line, and the node card with its mouse handling. Most tests build document
// objects and reach the drawn item through them (getFcScene, getGrEdge, getGrNode), while some
// geometry tests build a bare item on an empty Edge pointer. Mouse input is made by hand and given
// straight to an item with sendEvent, so no view or hit test takes part. Expected values are
// literal colours and scene coordinates, so a change of card size, socket place or palette shows
// up here.
class GraphItemsTest : public GraphTest {
protected:
    // QPainterPath stores a cubic curve as one move element and three curve elements: index 0 is
    // the source, 1 and 2 the control points, 3 the destination.
    QPainterPath::Element controlPoint(QDMGraphicsEdge* item, int index)
    {
        return item->path().elementAt(index);
    }
};

// The lookup is exact and minds case: "region", "NORMAL" and the empty text get the same colours
// as FLOWCHART, while "REGION" has its own.
TEST_F(GraphItemsTest, StylesByTypeText)
{
    struct Case { const char* type; const char* background; const char* title; };
    const Case cases[] = {
        {"FLOWCHART", "#E3212121", "#FF313131"},      {"STATE_DIAGRAM", "#E31A3A6A", "#FF1A2E5A"},
        {"REGION", "#E31A6A3A", "#FF1A5A2E"},         {"EMERGENCY_STOP", "#E37D2E2E", "#FF7D2E2E"},
        {"PAUSE", "#E37D6A2E", "#FF7D5A2E"},          {"region", "#E3212121", "#FF313131"},
        {"NORMAL", "#E3212121", "#FF313131"},         {"", "#E3212121", "#FF313131"},
    };
    for (const Case& c : cases) {
        const NodeStyle style = NodeStyleRegistry::instance().getStyle(QString::fromLatin1(c.type));
        // Eight hex digits are read as alpha first, so "#E3212121" is the grey 0x21 at alpha 0xE3
        // (227 of 255).
        EXPECT_EQ(style.backgroundColor, QColor::fromString(c.background)) << c.type;
        EXPECT_EQ(style.titleColor, QColor::fromString(c.title)) << c.type;
        EXPECT_EQ(style.outlinePen.color(), QColor::fromString("#7F000000"));
        EXPECT_EQ(style.titleFont.family(), QStringLiteral("Ubuntu"));
        EXPECT_EQ(style.titleTextColor, QColor(Qt::white));
    }
}

TEST_F(GraphItemsTest, RegisteredStyleReplacesTheBuiltInOne)
{
    NodeStyle custom;
    custom.backgroundColor = QColor(Qt::red);
    // The registry is one shared instance, so the key is a type text that no other test here looks
    // up. Red is in none of the styles listed above, so a fallback to a default would fail the
    // check.
    NodeStyleRegistry::instance().registerStyle(QStringLiteral("CUSTOM_KIND"), custom);
    EXPECT_EQ(NodeStyleRegistry::instance().getStyle(QStringLiteral("CUSTOM_KIND")).backgroundColor, QColor(Qt::red));
}

// The expected values fit a left edge rounded towards zero to a multiple of 40: 45 gives 40, just
// outside the rectangle, and -45 gives -40, not -80. Of these lines only the one at 0 is major.
TEST_F(GraphItemsTest, GridLinesOfAnExposedRectangle)
{
    FlowChartScene* canvas = scene->getFcScene();
    struct Case { QRectF rect; QList<int> verticals; QList<int> majors; };
    const Case cases[] = {
        {QRectF(-45, 0, 130, 10), {-40, 0, 40, 80}, {0}},
        {QRectF(45, 0, 40, 10), {40, 80}, {}},
    };
    for (const Case& c : cases) {
        QVector<QLine> minor, major;
        canvas->gridLines(c.rect, minor, major);
        QList<int> verticals, majors;
        for (const QVector<QLine>* list : {&minor, &major}) {
            for (const QLine& line : *list) {
                // Horizontal lines arrive in the same two lists; equal x values at both ends pick
                // out the vertical ones.
                if (line.x1() == line.x2()) {
                    verticals << line.x1();
                    if (list == &major)
                        majors << line.x1();
                }
            }
        }
        // The minor list is walked before the major one, so the first case collects -40, 40, 80
        // and then 0.
        std::sort(verticals.begin(), verticals.end());
        EXPECT_EQ(verticals, c.verticals);
        EXPECT_EQ(majors, c.majors);
    }
}

TEST_F(GraphItemsTest, GridSettings)
{
    FlowChartScene* canvas = scene->getFcScene();
    EXPECT_TRUE(canvas->isGridVisible());
    // Sizes of zero and below are ignored, so the size is still 40 after both calls.
    canvas->setGridSize(0);
    canvas->setGridSize(-5);
    EXPECT_EQ(canvas->getGridSize(), 40);
    canvas->setGridVisible(false);
    canvas->setGridSize(25);
    EXPECT_EQ(canvas->getGridSize(), 25);

    // Hidden grid: only the flat background.
    QImage image(50, 50, QImage::Format_ARGB32);
    QPainter painter(&image);
    // The scene rectangle is centred on the origin, so pixel (25, 25) shows scene point (0, 0),
    // where a major line would run if the grid were visible.
    canvas->render(&painter, QRectF(0, 0, 50, 50), QRectF(-25, -25, 50, 50));
    painter.end();
    EXPECT_EQ(image.pixelColor(25, 25), QColor::fromString("#393939"));
    // The range is laid out around the origin: a width of 1000 runs from -500 to 500.
    canvas->setSceneRange(1000, 600);
    EXPECT_EQ(canvas->sceneRect(), QRectF(-500, -300, 1000, 600));
}

TEST_F(GraphItemsTest, BezierControlPoints)
{
    auto a = makeNode(QStringLiteral("A"), 0, 1);
    // The edge has a start socket but no end, which is enough for the path to choose its control
    // points by direction.
    auto edge = std::make_shared<Edge>(scene, a->getOutputs()[0], std::weak_ptr<Socket>(), EDGEPATHTYPE::BEZIER);
    edge->initUi();
    QDMGraphicsEdge* item = edge->getGrEdge();
    struct Case { QPointF s; QPointF d; QPointF c1; QPointF c2; };
    // Half the horizontal distance is 100. Running forwards, both control points meet at x = 200.
    // Running backwards they are pushed outwards to 300 + 100 and 100 - 100, and moved 20
    // vertically: the source's down, the destination's towards the source (200 to 180), or down
    // too when both ends are level.
    const Case cases[] = {
        {{100, 100}, {300, 200}, {200, 100}, {200, 200}},
        {{300, 100}, {100, 200}, {400, 120}, {0, 180}},
        {{300, 100}, {100, 100}, {400, 120}, {0, 120}},
    };
    for (const Case& c : cases) {
        item->setPosSource(c.s);
        item->setPosDestination(c.d);
        ASSERT_EQ(item->path().elementCount(), 4);
        EXPECT_EQ(QPointF(controlPoint(item, 1)), c.c1);
        EXPECT_EQ(QPointF(controlPoint(item, 2)), c.c2);
        EXPECT_EQ(QPointF(controlPoint(item, 3)), c.d);
    }
    // Without a start socket the default S-curve is used.
    edge->remove();
    // This runs backwards like the second case, yet the first control point stays half way, at x =
    // 200 and the source's height, instead of going out to 400.
    QDMGraphicsEdgeBezier loose{std::weak_ptr<Edge>()};
    loose.setPosSource(QPointF(300, 100));
    loose.setPosDestination(QPointF(100, 200));
    EXPECT_EQ(QPointF(loose.path().elementAt(1)), QPointF(200, 100));
}

// An edge is dashed while it has no end socket (being drawn, or its end
// was not found in the file), solid once it ends on a socket, and shows
// its selection.
TEST_F(GraphItemsTest, EdgePenFollowsItsEndAndSelection)
{
    auto a = makeNode(QStringLiteral("A"), 0, 1);
    auto b = makeNode(QStringLiteral("B"), 1, 0);
    auto edge = std::make_shared<Edge>(scene, a->getOutputs()[0], std::weak_ptr<Socket>(), EDGEPATHTYPE::DIRECT);
    edge->initUi();
    QDMGraphicsEdge* item = edge->getGrEdge();
    EXPECT_TRUE(item->isLoose());
    EXPECT_EQ(item->currentPen().style(), Qt::DashLine);

    edge->setEndSocket(b->getInputs()[0]);
    EXPECT_FALSE(item->isLoose());
    EXPECT_EQ(item->currentPen().style(), Qt::SolidLine);
    EXPECT_EQ(item->currentPen().color(), QColor::fromString("#001000"));
    // Selection changes the colour of the pen; it is taken back below so that the next check
    // starts from an unselected edge.
    item->setSelected(true);
    EXPECT_EQ(item->currentPen().color(), QColor::fromString("#00ff00"));
    item->setSelected(false);

    // An empty pointer takes the end away again, and the pen has to go back to dashes.
    edge->setEndSocket(std::weak_ptr<Socket>());
    EXPECT_EQ(item->currentPen().style(), Qt::DashLine);

    // Read from a file, with and without its end socket.
    struct Case { quint32 end; Qt::PenStyle style; };
    // 999999 is the id of no socket in the scene, so that edge stays without an end.
    const Case cases[] = {{b->getInputs()[0]->id, Qt::SolidLine}, {999999, Qt::DashLine}};
    for (const Case& c : cases) {
        auto read = std::make_shared<Edge>(scene, EDGEPATHTYPE::DIRECT);
        // "strat" is the key the file format uses for the start socket, so the spelling has to
        // stay.
        const std::string json = R"({"id":77,"edge_type":1,"strat":)" + std::to_string(a->getOutputs()[0]->id) +
                                 R"(,"end":)" + std::to_string(c.end) + "}";
        const rapidjson::Document doc = parse(json.c_str());
        testsupport::LogCapture quiet;
        read->deserialize(doc);
        read->initUi();
        // Stops here if no item was made, since the next line dereferences it.
        ASSERT_NE(read->getGrEdge(), nullptr);
        EXPECT_EQ(read->getGrEdge()->currentPen().style(), c.style) << c.end;
        // Both cases read an edge with id 77, so the first is removed before the second is read.
        read->remove();
    }
}

TEST_F(GraphItemsTest, EdgeHitsAndCuts)
{
    QDMGraphicsEdgeDirect item{std::weak_ptr<Edge>()};
    item.setPosSource(QPointF(0, 0));
    item.setPosDestination(QPointF(100, 0));
    // The clickable shape is wider than the line: a point 3 units away hits, one 5 units away
    // misses.
    EXPECT_TRUE(item.shape().contains(QPointF(50, 3)));
    EXPECT_FALSE(item.shape().contains(QPointF(50, 5)));
    EXPECT_TRUE(item.intersectsWith(QPointF(50, -10), QPointF(50, 10)));
    EXPECT_FALSE(item.intersectsWith(QPointF(50, 5), QPointF(60, 10)));
    // The line from (0, 0) to (100, 0) grown by 8 on each side gives a width of 100 + 16 and a
    // height of 0 + 16.
    EXPECT_EQ(item.boundingRect(), QRectF(-8, -8, 116, 16));
}

// A curved edge is cut only where the cut crosses its drawn line: a cut
// passing inside the bend (between the curve and the chord joining its
// ends) leaves it alone.
TEST_F(GraphItemsTest, CutFollowsTheDrawnCurveNotTheAreaInsideItsBend)
{
    QDMGraphicsEdgeBezier item{std::weak_ptr<Edge>()};
    item.setPosSource(QPointF(0, 0));
    item.setPosDestination(QPointF(200, 200));   // S-curve through (100, 100)
    struct Case { QPointF p1; QPointF p2; bool cuts; };
    // The control points are (100, 0) and (100, 200). A quarter of the way along, the curve is at
    // about (59.4, 31.3), while the chord has y = x; the points with y = 45 in the first case
    // therefore lie between the two.
    const Case cases[] = {
        {{55, 45}, {65, 45}, false},      // inside the upper bend, above the chord
        {{135, 155}, {145, 155}, false},  // inside the lower bend, below the chord
        {{59, 45}, {59, 10}, true},       // across the curve near (59, 31)
        {{0, 100}, {200, 100}, true},     // across the middle
        {{-20, 5}, {-5, 20}, false},      // beside the start
    };
    for (const Case& c : cases) {
        EXPECT_EQ(item.intersectsWith(c.p1, c.p2), c.cuts) << c.p1.x() << "," << c.p1.y();
        // The same cut drawn the other way round must give the same answer.
        EXPECT_EQ(item.intersectsWith(c.p2, c.p1), c.cuts) << c.p2.x() << "," << c.p2.y();
    }
}

// The node asks for no user inputs, but getInputs()[0] exists because a node has fixed inputs of
// its own.
TEST_F(GraphItemsTest, SocketColoursByType)
{
    auto node = makeNode(QStringLiteral("A"), 0, 1);
    EXPECT_EQ(node->getInputs()[0]->getGrSocket()->fillColor(), QColor::fromString("#FF52e220"));
    EXPECT_EQ(node->getOutputs()[0]->getGrSocket()->fillColor(), QColor::fromString("#FFa86db1"));
    EXPECT_EQ(node->getOutputs()[0]->getGrSocket()->pen().color(), QColor(Qt::black));
    EXPECT_EQ(QDMGraphicsSocket::colorForType(3), QColor::fromString("#FF0056a6"));
    // 99 stands for a type without a colour of its own, which gets the fallback.
    EXPECT_EQ(QDMGraphicsSocket::colorForType(99), QColor::fromString("#FFFF7700"));
    // The rectangle is centred on the socket's own origin, so the socket's position is its middle.
    EXPECT_EQ(node->getOutputs()[0]->getGrSocket()->boundingRect(), QRectF(-7, -7, 14, 14));
}

TEST_F(GraphItemsTest, CutLineStartsAfreshAfterClearing)
{
    QDMGraphicsCutLine line;
    QPointF a(0, 0), b(5, 5), c(9, 9);
    line.addLinePoint(a);
    line.addLinePoint(b);
    line.clearLinePoint();
    line.addLinePoint(c);
    // Had clearing kept the old points, a and b would still come before c.
    EXPECT_EQ(line.getLinePoints(), QList<QPointF>{c});
    EXPECT_EQ(line.zValue(), 2);
}

TEST_F(GraphItemsTest, NodeCardTakesTheStyleOfItsType)
{
    auto node = std::make_shared<Node>(scene, QStringLiteral("一个很长很长很长很长很长很长很长很长很长很长很长很长的标题"));
    // The type is set before initUi, which builds the card, so the card starts out with this
    // type's colours.
    node->setNodeType(QStringLiteral("STATE_DIAGRAM"));
    node->initUi({}, {});
    QDMGraphicsNode* card = node->getGrNode();
    EXPECT_EQ(card->getTitleBackgroundColor(), QColor::fromString("#FF1A2E5A"));
    EXPECT_EQ(card->getBackgroundColor(), QColor::fromString("#E31A3A6A"));
    // The title's width is the card's 300 less 5 on either side; the extra 0.5 allows for
    // rounding.
    EXPECT_LE(card->getTitleItem()->boundingRect().width(), 290.5);
    EXPECT_EQ(card->boundingRect(), QRectF(0, 0, 300, 400));
}

// The title is drawn in the title colour at (5, 0) within a text width of
// 290, wrapped onto more lines when it is longer, follows a new title and
// is left out while the card is too small to read.
TEST_F(GraphItemsTest, CardTitleIsWrappedToTheTitleWidthAndFollowsItsText)
{
    auto node = std::make_shared<Node>(scene, QString(40, QChar(0x957F)));   // forty "长"
    node->initUi({}, {});
    QDMGraphicsNode* card = node->getGrNode();
    NodeTitleItem* title = card->getTitleItem();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->pos(), QPointF(5, 0));
    EXPECT_EQ(title->color(), QColor(Qt::white));
    // Measured with the title item's own font, so the limits below hold whatever font the machine
    // puts in its place.
    const QFontMetricsF metrics(title->font());

    // Title pixels: the title colour, where nothing else is white.
    auto titleRows = [&](double scale) {
        // The image shrinks with the scale while the scene rectangle stays the same, so a scale of
        // 0.3 draws the card at under a third of its size, into 96 by 36 pixels.
        QImage image(int(320 * scale), int(120 * scale), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        // The scene rectangle starts at (-10, -10), so at scale 1 the card's corner falls on pixel
        // (10, 10).
        scene->getFcScene()->render(&painter, QRectF(image.rect()), QRectF(-10, -10, 320, 120));
        painter.end();
        // Starts empty and grows to the bounding rectangle of the bright pixels; it stays empty
        // when no title is drawn.
        QRect rows;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) > 200)
                    rows |= QRect(x, y, 1, 1);
        return rows;
    };
    const QRect wrapped = titleRows(1);
    ASSERT_FALSE(wrapped.isEmpty());
    // 10 for the margin of the rendered area, 5 for the title's position, 4 for its inner margin,
    // less 1 for smoothed glyph edges: 18.
    EXPECT_GE(wrapped.left(), 10 + 5 + 4 - 1);
    EXPECT_LE(wrapped.right(), 10 + 5 + 290 - 4);
    EXPECT_GT(wrapped.height(), 2 * metrics.height() - 4);   // two or more lines
    EXPECT_GE(title->boundingRect().height(), 2 * metrics.height() + 8);
    EXPECT_EQ(title->boundingRect().width(), 290);

    card->updateTitle(QStringLiteral("短"));
    EXPECT_EQ(title->text(), QStringLiteral("短"));
    EXPECT_EQ(card->getTitle(), QStringLiteral("短"));
    const QRect one = titleRows(1);
    ASSERT_FALSE(one.isEmpty());
    EXPECT_LT(one.height(), metrics.height());
    // One character is about as wide as it is high, so two line heights leave room enough.
    EXPECT_LT(one.width(), 2 * metrics.height());
    EXPECT_TRUE(titleRows(0.3).isEmpty());
}

TEST_F(GraphItemsTest, ColourCommandsOfTheCard)
{
    auto node = std::make_shared<Node>(scene, QStringLiteral("P"));
    node->setNodeType(QStringLiteral("PAUSE"));
    node->initUi({}, {});
    QDMGraphicsNode* card = node->getGrNode();
    card->applyPresetBackgroundColor(QColor::fromString("#E34A1A1A"));
    EXPECT_EQ(node->getBackgroundColor(), QColor::fromString("#E34A1A1A"));
    EXPECT_EQ(card->getBackgroundColor(), QColor::fromString("#E34A1A1A"));

    QString askedTitle;
    // The prompt stands in for the colour dialog. It is set for the class, not for one card, and
    // the later call replaces it.
    QDMGraphicsNode::setColorPrompt([&](const QString& title, const QColor&) {
        askedTitle = title;
        // An invalid colour means the user cancelled, so the title colour must still be that of
        // PAUSE.
        return QColor();   // cancelled
    });
    card->chooseTitleColor();
    EXPECT_EQ(askedTitle, QStringLiteral("选择标题颜色"));
    EXPECT_EQ(node->getTitleColor(), QColor::fromString("#FF7D5A2E"));
    QDMGraphicsNode::setColorPrompt([](const QString&, const QColor&) { return QColor(Qt::green); });
    card->chooseBackgroundColor();
    EXPECT_EQ(node->getBackgroundColor(), QColor(Qt::green));

    // Both colours return to the style of the node's type, PAUSE, not to the preset applied
    // before.
    card->resetColors();
    EXPECT_EQ(node->getBackgroundColor(), QColor::fromString("#E37D6A2E"));
    EXPECT_EQ(node->getTitleColor(), QColor::fromString("#FF7D5A2E"));
}

TEST_F(GraphItemsTest, DraggingOneOfSeveralSelectedNodesMovesThemAll)
{
    auto a = makeNode(QStringLiteral("A"), 0, 1);
    auto b = makeNode(QStringLiteral("B"), 1, 0);
    auto c = makeNode(QStringLiteral("C"));
    b->setPos(600, 0);
    // Index 2 is the first user input, after the two fixed ones.
    auto edge = connect(a->getOutputs()[0], b->getInputs()[2]);
    a->getGrNode()->setSelected(true);
    b->getGrNode()->setSelected(true);

    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    press.setScenePos(QPointF(10, 10));
    scene->getFcScene()->sendEvent(a->getGrNode(), &press);
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    move.setButtons(Qt::LeftButton);
    // From (10, 10) to (60, 30) is a move by (50, 20), which both selected nodes have to make; c
    // is not selected and stays.
    move.setScenePos(QPointF(60, 30));
    scene->getFcScene()->sendEvent(a->getGrNode(), &move);

    EXPECT_EQ(a->getPos(), QPointF(50, 20));
    EXPECT_EQ(b->getPos(), QPointF(650, 20));
    EXPECT_EQ(c->getPos(), QPointF(0, 0));
    // Node a's new position (50, 20) plus (300, 37), a point on the card's right edge. The
    // destination is b's (650, 20) plus (0, 390), on its left edge.
    EXPECT_EQ(edge->getGrEdge()->getPosSource(), QPointF(350, 57));
    EXPECT_EQ(edge->getGrEdge()->getPosDestination(), QPointF(650, 410));
    EXPECT_TRUE(a->getGrNode()->isSelected());
}

TEST_F(GraphItemsTest, ClickSelectsAloneUnlessCtrlIsHeld)
{
    auto a = makeNode(QStringLiteral("A"));
    auto b = makeNode(QStringLiteral("B"));
    a->getGrNode()->setSelected(true);
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    press.setModifiers(Qt::ControlModifier);
    scene->getFcScene()->sendEvent(b->getGrNode(), &press);
    EXPECT_TRUE(a->getGrNode()->isSelected());
    // Deselected first, so that the plain click has to select b by itself.
    b->getGrNode()->setSelected(false);
    press.setModifiers(Qt::NoModifier);
    scene->getFcScene()->sendEvent(b->getGrNode(), &press);
    EXPECT_FALSE(a->getGrNode()->isSelected());
    EXPECT_TRUE(b->getGrNode()->isSelected());

    QGraphicsSceneMouseEvent right(QEvent::GraphicsSceneMousePress);
    right.setButton(Qt::RightButton);
    scene->getFcScene()->sendEvent(a->getGrNode(), &right);
    // An event starts out accepted, so this shows that the card turned the right button down; the
    // selection stays as it was.
    EXPECT_FALSE(right.isAccepted());
    EXPECT_FALSE(a->getGrNode()->isSelected());
}

TEST_F(GraphItemsTest, DoubleClickOpensTheContentsDialog)
{
    // Installed before the node is made, so that the node gets the fake content whose dialogs are
    // counted.
    installFakeContent();
    auto node = makeNode();
    QGraphicsSceneMouseEvent click(QEvent::GraphicsSceneMouseDoubleClick);
    click.setButton(Qt::LeftButton);
    scene->getFcScene()->sendEvent(node->getGrNode(), &click);
    EXPECT_EQ(fakeContent(node)->editDialogs, 1);
    // The content fills the 300 by 400 card with 10 left free at the sides and the bottom: 300 -
    // 20 = 280 and 400 - 32 - 10 = 358.
    EXPECT_EQ(fakeContent(node)->geometry(), QRect(10, 32, 280, 358));
}

} // namespace
