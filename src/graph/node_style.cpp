/*
 * Builds the default node style and a process-wide table of styles by name. The table is filled
 * with the built-in entries when instance() is first called, and lookups hand out copies.
 */
#include "graph/node_style.h"

NodeStyle::NodeStyle()
    : backgroundColor(QColor::fromString("#E3212121")), titleColor(QColor::fromString("#FF313131")),
      outlinePen(QColor::fromString("#7F000000"), 1, Qt::SolidLine),
      selectedOutlinePen(QColor::fromString("#FFFFA637"), 1, Qt::SolidLine), titleFont(QStringLiteral("Ubuntu"), 10),
      titleTextColor(Qt::white)
{
}

NodeStyleRegistry& NodeStyleRegistry::instance()
{
    static NodeStyleRegistry registry;
    return registry;
}

NodeStyleRegistry::NodeStyleRegistry()
{
    struct Entry { const char* name; const char* background; const char* title; };
    static const Entry kBuiltins[] = {
        {"FLOWCHART", "#E3212121", "#FF313131"},
        {"STATE_DIAGRAM", "#E31A3A6A", "#FF1A2E5A"},
        {"REGION", "#E31A6A3A", "#FF1A5A2E"},
        {"EMERGENCY_STOP", "#E37D2E2E", "#FF7D2E2E"},
        {"PAUSE", "#E37D6A2E", "#FF7D5A2E"},
    };
    for (const Entry& entry : kBuiltins) {
        // Each entry starts from the defaults and changes two colours, so pens, title font and
        // text colour are the same in all built-ins. Colour strings are #AARRGGBB: E3 is an alpha
        // of 227 out of 255.
        NodeStyle style;
        style.backgroundColor = QColor::fromString(entry.background);
        style.titleColor = QColor::fromString(entry.title);
        m_styles.insert(QString::fromLatin1(entry.name), style);
    }
}

NodeStyle NodeStyleRegistry::getStyle(const QString& name) const
{
    const auto it = m_styles.constFind(name);
    return it == m_styles.constEnd() ? NodeStyle() : *it;
}

// An existing name is overwritten, built-ins included; copies fetched earlier keep the old style.
void NodeStyleRegistry::registerStyle(const QString& name, const NodeStyle& style)
{
    m_styles.insert(name, style);
}
