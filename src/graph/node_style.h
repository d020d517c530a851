#pragma once

#include <QColor>
#include <QFont>
#include <QMap>
#include <QPen>
#include <QString>

// Colours and title font of one node kind; the defaults are the ordinary
// ("FLOWCHART") style.
struct NodeStyle {
    NodeStyle();

    QColor backgroundColor;
    QColor titleColor;
    QPen outlinePen;
    QPen selectedOutlinePen;
    QFont titleFont;
    QColor titleTextColor;
};

// The built-in style of every node type text, process-wide.
class NodeStyleRegistry {
public:
    static NodeStyleRegistry& instance();

    // The style stored under exactly this name, else the default style.
    NodeStyle getStyle(const QString& name) const;
    void registerStyle(const QString& name, const NodeStyle& style);

    NodeStyleRegistry(const NodeStyleRegistry&) = delete;
    NodeStyleRegistry& operator=(const NodeStyleRegistry&) = delete;

private:
    NodeStyleRegistry();

    QMap<QString, NodeStyle> m_styles;
};
