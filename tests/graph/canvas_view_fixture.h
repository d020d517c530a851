/*
 * Drives a canvas view the way a user would and captures what it tells or asks them. The fixture
 * builds the view over the base fixture's scene and gives it a scripted prompt object, which it
 * also keeps so tests can queue answers beforehand and read the recorded texts afterwards. Input
 * helpers take scene coordinates, convert them to viewport pixels and send Qt events
 * synchronously, so a test can check the result as soon as a helper returns.
 */
#pragma once

#include "graph_fixture.h"

#include "graph/FlowChartView.h"
#include "graph/canvas_prompts.h"
#include "graph/node_graphics_cutLine.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringList>
#include <QWheelEvent>

#include <memory>

namespace graphtest {

// Answers the canvas's questions from a script and records everything the
// canvas asked or showed.
class ScriptedPrompts : public CanvasPrompts {
public:
    bool question(QWidget*, const QString& title, const QString& text) override
    {
        questions << title + QLatin1Char('|') + text;
        // Answers are used up from the front: with {true, false} queued, the first question gets
        // true, the second false, and later ones defaultAnswer.
        return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
    }
    void information(QWidget*, const QString& title, const QString& text) override
    {
        informations << title + QLatin1Char('|') + text;
    }
    void warning(QWidget*, const QString& title, const QString& text) override
    {
        warnings << title + QLatin1Char('|') + text;
    }
    QString saveFileName(QWidget*, const QString& caption, const QString& proposed, const QString& filter) override
    {
        fileDialogs << caption + QLatin1Char('|') + proposed + QLatin1Char('|') + filter;
        return chosenFile;
    }
    QString openFileName(QWidget*, const QString& caption, const QString& filter) override
    {
        fileDialogs << caption + QLatin1Char('|') + filter;
        return chosenFile;
    }
    void showMenu(QMenu* menu, const QPoint& globalPos) override
    {
        // The menu is only noted, not run, so no popup loop blocks the test. The pointer is not
        // owned.
        shownMenus << menu;
        menuPos = globalPos;
    }

    // Covers message prompts only; file dialogs and menus must be checked through their own lists.
    bool shownNothing() const { return questions.isEmpty() && informations.isEmpty() && warnings.isEmpty(); }

    QList<bool> answers;
    bool defaultAnswer = true;
    QString chosenFile;
    QStringList questions, informations, warnings, fileDialogs;
    QList<QMenu*> shownMenus;
    QPoint menuPos;
};

// A shown canvas view over the fixture's document at zoom level 0, with
// the scene point (0, 0) near the top-left of a large viewport.
class CanvasViewTest : public GraphTest {
protected:
    void SetUp() override
    {
        GraphTest::SetUp();
        view = std::make_unique<FlowChartView>(scene);
        prompts = std::make_shared<ScriptedPrompts>();
        view->setPrompts(prompts);
        view->resize(2000, 1300);
        view->show();
        // At scale 1 half the viewport is about 1000 by 650, so the left top corner shows roughly
        // (-100, -150).
        view->centerOn(QPointF(900, 500));
    }
    void TearDown() override
    {
        // The view goes first because it was built on the scene that the base fixture set up.
        view.reset();
        GraphTest::TearDown();
    }

    QPoint at(QPointF scenePos) const { return view->mapFromScene(scenePos); }

    static QPointF socketAt(const std::shared_ptr<Socket>& socket)
    {
        // The socket's node must still be alive, since the locked pointer is used unchecked.
        return socket->getNode().lock()->getPos() + socket->getSocketPostion();
    }

    void mouse(QEvent::Type type, QPointF scenePos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint local = at(scenePos);
        QMouseEvent event(type, QPointF(local), QPointF(view->viewport()->mapToGlobal(local)), button, buttons,
                          modifiers);
        QApplication::sendEvent(view->viewport(), &event);
    }
    void press(QPointF p, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton)
    {
        // Qt reports the held buttons as they are after the event, so a press includes its own
        // button and a release passes none.
        mouse(QEvent::MouseButtonPress, p, b, b, m);
    }
    void moveTo(QPointF p, Qt::MouseButtons held = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        mouse(QEvent::MouseMove, p, Qt::NoButton, held, m);
    }
    void release(QPointF p, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonRelease, p, b, Qt::NoButton, m);
    }
    // Press, a few moves on the way, release.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        press(from, m);
        // From x = 0 to 400 the moves land at 100, 200, 300 and 400, so the release adds no
        // further movement.
        for (int step = 1; step <= 4; ++step)
            moveTo(from + (to - from) * (step / 4.0), Qt::LeftButton, m);
        release(to, m);
    }
    bool wheel(int angle, Qt::KeyboardModifiers modifiers, QPointF scenePos = QPointF(900, 500))
    {
        const QPoint local = at(scenePos);
        // The angle is in eighths of a degree; 120 is one notch of an ordinary wheel.
        QWheelEvent event(QPointF(local), QPointF(view->viewport()->mapToGlobal(local)), QPoint(), QPoint(0, angle),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
        return event.isAccepted();
    }

    std::shared_ptr<Node> nodeAt(const QString& title, QPointF pos, int inputs = 1, int outputs = 1)
    {
        auto node = makeNode(title, inputs, outputs);
        node->setPos(pos);
        return node;
    }
    static std::shared_ptr<Socket> userInput(const std::shared_ptr<Node>& node, int i = 0)
    {
        // Skips the first two inputs: i = 1 reads input 3, so the node needs at least 3 + i
        // inputs.
        return node->getInputs().at(2 + i);
    }
    static std::shared_ptr<Socket> output(const std::shared_ptr<Node>& node, int i = 0)
    {
        return node->getOutputs().at(i);
    }

    std::unique_ptr<FlowChartView> view;
    std::shared_ptr<ScriptedPrompts> prompts;
};

} // namespace graphtest
