/*
 * Lets the image be built from the content widgets of nodes. The locator wraps a node's widget in
 * a WidgetContent, whose methods ask the live widget on each call, so edits made after the lookup
 * are seen. Without the widget header at build time the adapter is left out, and the locator
 * answers null for every node.
 */
#include "encoding/image_node_content.h"

#include "encoding/instruction_encoder.h"
#include "graph/node_node.h"

#if __has_include("node_content/node_content_widget.h")
#include "node_content/node_content_widget.h"
#define ORVANTA_IMAGE_HAS_CONTENT_WIDGET 1
#endif

#include <QPointer>

namespace encoding {

#ifdef ORVANTA_IMAGE_HAS_CONTENT_WIDGET
namespace {

// Reads the content widget of a node; answers empty once it is gone.
class WidgetContent : public ImageNodeContent {
public:
    explicit WidgetContent(QDMNodeContentWidget* widget) : m_widget(widget) {}

    QString programCode() const override { return m_widget ? m_widget->getProgramCode() : QString(); }
    QMap<QString, bool> stateTriggered() const override
    {
        return m_widget ? m_widget->getStateTriggered() : QMap<QString, bool>();
    }
    QMap<QString, bool> actionTriggered() const override
    {
        return m_widget ? m_widget->getActionTriggered() : QMap<QString, bool>();
    }
    QMap<QString, QString> actions() const override
    {
        return m_widget ? m_widget->getActions() : QMap<QString, QString>();
    }
    bool isActionPriorityTriggered(const QString& actionName) const override
    {
        return m_widget && m_widget->isActionPriorityTriggered(actionName);
    }
    // Once the widget is gone this passes null, so the encoder's earlier link is not kept.
    void bind(InstructionEncoder& encoder) const override { encoder.setNodeContentWidget(m_widget.data()); }

private:
    // Does not own the widget. QPointer turns null when the widget is destroyed, which the shared
    // adapter may outlive; a raw pointer would dangle.
    QPointer<QDMNodeContentWidget> m_widget;
};

} // namespace
#endif

ImageContentLocator widgetContentLocator()
{
    return [](const std::shared_ptr<Node>& node) -> std::shared_ptr<const ImageNodeContent> {
#ifdef ORVANTA_IMAGE_HAS_CONTENT_WIDGET
        if (node) {
            if (QDMNodeContentWidget* widget = node->getContentWidget())
                return std::make_shared<WidgetContent>(widget);
        }
#else
        Q_UNUSED(node);
#endif
        return nullptr;
    };
}

} // namespace encoding
