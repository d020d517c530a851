// Draws the variable type icons that src/variables ships (the images behind
// the type catalogue's icon paths, ":/icons/type_*.png") into the folder
// given on the command line: a tile in the type's colour with its code.
// Types that share an icon path share the image of the first of them.
// Built with the tests, run by hand when the images must be made anew:
//     QT_QPA_PLATFORM=offscreen build/tests/tools/draw_type_icons src/variables/icons
#include "variables/variable_type_codes.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_type_icons FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    constexpr int kSide = 32;
    QSet<QString> drawn;
    for (const VariableTypeCodes::TypeInfo& info : VariableTypeCodes::getAllTypes()) {
        const QString name = QFileInfo(info.iconPath).fileName();
        if (name.isEmpty() || drawn.contains(name))
            continue;
        drawn.insert(name);
        QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(info.color.darker(150), 1.5));
        painter.setBrush(info.color);
        painter.drawRoundedRect(QRectF(1.5, 1.5, kSide - 3, kSide - 3), 6, 6);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        font.setPixelSize(info.code.size() > 1 ? 13 : 18);
        painter.setFont(font);
        // Dark text on the light tiles, white on the dark ones.
        painter.setPen(info.color.lightness() > 150 ? QColor(40, 40, 40) : QColor(Qt::white));
        painter.drawText(QRect(0, 0, kSide, kSide), Qt::AlignCenter, info.code);
        painter.end();
        if (!image.save(folder.filePath(name))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(folder.filePath(name)));
            return 1;
        }
    }
    return 0;
}
