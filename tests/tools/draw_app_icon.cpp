// Draws the application icon that src/app ships (":/img/app.ico", the
// window's icon and the one 关于 shows) into the file given on the command
// line: two node cards on a dark tile, the output socket of the one wired to
// the input socket of the other, as on the canvas. The file holds the icon
// at the sizes window systems ask for, each drawn at its own size (the small
// ones with bolder lines and without the cards' text lines), stored as
// PNG images in an ICO container, which Qt's ICO reader and the desktops
// read.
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

// The picture is laid out on a 256 x 256 grid and scaled to the side drawn.
QImage drawIcon(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / 256.0, side / 256.0);
    const bool small = side <= 24;

    // The tile.
    QLinearGradient tile(0, 0, 0, 256);
    tile.setColorAt(0, QColor(0x2b, 0x5d, 0x8c));
    tile.setColorAt(1, QColor(0x16, 0x2f, 0x4d));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);

    // The edge between the cards, under them.
    const QPointF from(108, 96);
    const QPointF to(148, 164);
    QPainterPath edge(from);
    edge.cubicTo(QPointF(150, 96), QPointF(106, 164), to);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xf5, 0xb0, 0x41), small ? 22 : 12, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(edge);

    // The cards: a light body with a coloured title strip and, where there
    // is room for them, two lines of text.
    const auto card = [&](const QRectF& body, const QColor& title) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xf4, 0xf7, 0xfa));
        painter.drawRoundedRect(body, 14, 14);
        QPainterPath strip;
        strip.addRoundedRect(body, 14, 14);
        QPainterPath top;
        top.addRect(QRectF(body.left(), body.top(), body.width(), small ? 30 : 24));
        painter.setBrush(title);
        painter.drawPath(strip.intersected(top));
        if (small)
            return;
        painter.setBrush(QColor(0xc9, 0xd3, 0xdd));
        for (int row = 0; row < 2; ++row)
            painter.drawRoundedRect(QRectF(body.left() + 12, body.top() + 36 + row * 18, body.width() - 24 - row * 20, 8),
                                    4, 4);
    };
    card(QRectF(28, 52, 80, 88), QColor(0x27, 0xae, 0x60));
    card(QRectF(148, 120, 80, 88), QColor(0x8e, 0x44, 0xad));

    // The sockets the edge joins.
    painter.setPen(QPen(QColor(0x16, 0x2f, 0x4d), small ? 8 : 5));
    painter.setBrush(QColor(0xf5, 0xb0, 0x41));
    const qreal radius = small ? 20 : 13;
    painter.drawEllipse(from, radius, radius);
    painter.drawEllipse(to, radius, radius);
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
    for (const int side : {16, 24, 32, 48, 64, 128, 256})
        images << drawIcon(side);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(icoOf(images)) < 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
