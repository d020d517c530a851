#pragma once

#include "canvas_view_fixture.h"

#include <QImage>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace graphtest {

// How many pixels of two same-sized pictures differ by more than a little
// in some channel.
inline int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8
                || std::abs(qBlue(p) - qBlue(q)) > 8)
                ++count;
        }
    }
    return count;
}

inline int pixelsOfColour(const QImage& image, const QRect& area, const QColor& colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y) && QColor(image.pixel(x, y)).rgb() == colour.rgb())
                ++count;
    return count;
}

class CanvasPictureTest : public CanvasViewTest {
protected:
    // Cards far apart around the origin: an edge across the whole view, a
    // long curve and a straight line.
    struct EdgesAcross {
        std::shared_ptr<Node> a, b, c, d;
        std::shared_ptr<Edge> across;
    };
    EdgesAcross edgesAcrossTheView()
    {
        EdgesAcross graph{nodeAt("a", QPointF(-6000, -3000)), nodeAt("b", QPointF(6000, 2500)),
                          nodeAt("c", QPointF(300, 200)), nodeAt("d", QPointF(-5000, 2800)), nullptr};
        graph.across = connect(output(graph.a), userInput(graph.b), EDGEPATHTYPE::BEZIER);
        connect(output(graph.c), userInput(graph.d), EDGEPATHTYPE::BEZIER);
        connect(output(graph.d), userInput(graph.c), EDGEPATHTYPE::DIRECT);
        return graph;
    }

    // The viewport painted anew as a whole.
    QImage shown() const { return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // What the window shows now: the pixels earlier paints left, moved by
    // scrolling, with only what the event loop painted since drawn anew.
    QImage onScreen() const
    {
        QApplication::processEvents();
        const QPoint topLeft = view->viewport()->mapTo(view->window(), QPoint(0, 0));
        const QSize size = view->viewport()->size();
        return view->screen()
            ->grabWindow(view->window()->winId(), topLeft.x(), topLeft.y(), size.width(), size.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The items' own drawing of what the viewport shows.
    QImage drawnByItems() const
    {
        const QRect viewport = view->viewport()->rect();
        QImage image(viewport.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHints(view->renderHints());
        view->scene()->render(&painter, QRectF(viewport), view->mapToScene(viewport).boundingRect(),
                              Qt::IgnoreAspectRatio);
        return image;
    }
};

} // namespace graphtest
