// Draws the application icon that src/app ships (":/img/app.ico", the
// window's icon and the one 关于 shows) into the file given on the command
// line: two node cards on a dark tile, the output socket of the one wired to
// the input socket of the other, as on the canvas. The file holds the icon
// at the sizes window systems ask for, each drawn at its own size, stored as
// PNG images in an ICO container, which Qt's ICO reader and the desktops
// read. The title bar and the task bar show it at 16, 24 or 32 pixels,
// where the curved wire, the round sockets and the cards' text lines would
// blur into one smudge: there the cards are plain boxes with their title
// strips and the wire a thick step from the one to the other, every edge on
// a whole pixel and a dark gap between the wire and the cards.
// Built with the tests, run by hand when the icon must be made anew:
//     QT_QPA_PLATFORM=offscreen build/tests/tools/draw_app_icon src/app/img/app.ico
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <cstdio>

namespace {

const QColor kTileTop(0x2b, 0x5d, 0x8c);
const QColor kTileBottom(0x16, 0x2f, 0x4d);
const QColor kWire(0xf5, 0xb0, 0x41);
const QColor kCardBody(0xf4, 0xf7, 0xfa);
const QColor kCardText(0xc9, 0xd3, 0xdd);
const QColor kFirstTitle(0x27, 0xae, 0x60);
const QColor kSecondTitle(0x8e, 0x44, 0xad);

// The tile, its colour running from the top of the picture to its bottom.
void drawTile(QPainter& painter, qreal side, const QRectF& tile, qreal radius)
{
    QLinearGradient gradient(0, 0, 0, side);
    gradient.setColorAt(0, kTileTop);
    gradient.setColorAt(1, kTileBottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(tile, radius, radius);
}

// A card: a light body with a coloured title strip of the given height.
void drawCard(QPainter& painter, const QRectF& body, qreal radius, qreal strip, const QColor& title)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(kCardBody);
    painter.drawRoundedRect(body, radius, radius);
    QPainterPath card;
    card.addRoundedRect(body, radius, radius);
    QPainterPath top;
    top.addRect(QRectF(body.left(), body.top(), body.width(), strip));
    painter.setBrush(title);
    painter.drawPath(card.intersected(top));
}

// The picture is laid out on a 256 x 256 grid and scaled to the side drawn.
QImage drawLargeIcon(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / 256.0, side / 256.0);
    drawTile(painter, 256, QRectF(8, 8, 240, 240), 44);

    // The edge between the cards, under them.
    const QPointF from(108, 96);
    const QPointF to(148, 164);
    QPainterPath edge(from);
    edge.cubicTo(QPointF(150, 96), QPointF(106, 164), to);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kWire, 12, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(edge);

    // The cards, each with two lines of text.
    const auto card = [&](const QRectF& body, const QColor& title) {
        drawCard(painter, body, 14, 24, title);
        painter.setBrush(kCardText);
        for (int row = 0; row < 2; ++row)
            painter.drawRoundedRect(QRectF(body.left() + 12, body.top() + 36 + row * 18, body.width() - 24 - row * 20, 8),
                                    4, 4);
    };
    card(QRectF(28, 52, 80, 88), kFirstTitle);
    card(QRectF(148, 120, 80, 88), kSecondTitle);

    // The sockets the edge joins.
    painter.setPen(QPen(kTileBottom, 5));
    painter.setBrush(kWire);
    painter.drawEllipse(from, 13, 13);
    painter.drawEllipse(to, 13, 13);
    painter.end();
    return image;
}

// The small picture in whole pixels, for one side: from the left, a
// margin, the first card, a gap, the wire, a gap, the second card and a
// margin; the cards stand one above the other, the second a card's height
// lower, and the wire leaves the first and enters the second just below
// their title strips.
struct SmallLayout {
    int side;
    int margin;
    int cardWidth;
    int cardHeight;
    int strip;
    int gap;
    int wire;
};

// Each adds up to its side: 2 * (margin + cardWidth + gap) + wire.
constexpr SmallLayout kSmallLayouts[] = {
    {16, 1, 5, 6, 2, 1, 2},
    {24, 2, 7, 9, 3, 2, 2},
    {32, 2, 10, 12, 4, 2, 4},
};

QImage drawSmallIcon(const SmallLayout& l)
{
    QImage image(l.side, l.side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawTile(painter, l.side, QRectF(0, 0, l.side, l.side), l.side * 44 / 256.0);

    const int top = (l.side - 2 * l.cardHeight) / 2;
    const QRect first(l.margin, top, l.cardWidth, l.cardHeight);
    const int wireLeft = first.left() + l.cardWidth + l.gap;
    const QRect second(wireLeft + l.wire + l.gap, top + l.cardHeight, l.cardWidth, l.cardHeight);
    const int leaves = first.top() + l.strip;
    const int enters = second.top() + l.strip;

    // The wire: out of the first card, down, into the second.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kWire);
    painter.drawRect(QRect(first.left() + l.cardWidth, leaves, l.gap + l.wire, l.wire));
    painter.drawRect(QRect(wireLeft, leaves, l.wire, enters + l.wire - leaves));
    painter.drawRect(QRect(wireLeft, enters, l.wire + l.gap, l.wire));

    const qreal radius = l.side / 16.0;
    drawCard(painter, first, radius, l.strip, kFirstTitle);
    drawCard(painter, second, radius, l.strip, kSecondTitle);
    painter.end();
    return image;
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An ICO file: the directory (a 6-byte header and a 16-byte entry per
// image, little-endian) followed by the images. A side of 256 is written as
// 0, as the format has one byte for it.
QByteArray icoOf(const QList<QImage>& images)
{
    QList<QByteArray> pngs;
    for (const QImage& image : images)
        pngs << pngOf(image);
    QByteArray file;
    const auto put16 = [&file](quint16 value) {
        const quint16 le = qToLittleEndian(value);
        file.append(reinterpret_cast<const char*>(&le), 2);
    };
    const auto put32 = [&file](quint32 value) {
        const quint32 le = qToLittleEndian(value);
        file.append(reinterpret_cast<const char*>(&le), 4);
    };
    put16(0);   // reserved
    put16(1);   // an icon
    put16(quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        const int side = images[i].width();
        file.append(char(side >= 256 ? 0 : side));
        file.append(char(side >= 256 ? 0 : side));
        file.append(char(0));   // no palette
        file.append(char(0));   // reserved
        put16(1);               // colour planes
        put16(32);              // bits per pixel
        put32(quint32(pngs[i].size()));
        put32(offset);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray& png : pngs)
        file.append(png);
    return file;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_app_icon FILE.ico\n");
        return 2;
    }
    QList<QImage> images;
    for (const SmallLayout& layout : kSmallLayouts) {
        if (2 * (layout.margin + layout.cardWidth + layout.gap) + layout.wire != layout.side) {
            std::fprintf(stderr, "the layout of %d pixels does not add up\n", layout.side);
            return 1;
        }
        images << drawSmallIcon(layout);
    }
    for (const int side : {48, 64, 128, 256})
        images << drawLargeIcon(side);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(icoOf(images)) < 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
