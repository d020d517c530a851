/*
 * Lets the user arrange a component's devices and registers as boxes over a background picture.
 * The widget's toolbar slots and load calls act on the scene, which keeps the boxes in m_items;
 * its itemAdded and itemRemoved signals make the widget rebuild the list beside the view. Loading
 * and renaming send no such signal, so the widget refreshes the list itself there. The background
 * path as entered lives in the widget and the picture in the scene, and getConfiguration joins the
 * two. The project folder has to be set before a layout is loaded, because a relative picture path
 * is resolved at that moment.
 */
#include "resource_dialogs/component_layout_editor.h"

#include "dialogs/user_dialogs.h"
#include "resources/base_actuator.h"
#include "resources/base_component.h"
#include "resources/base_sensor.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSplitter>
#include <QStyleOptionGraphicsItem>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <spdlog/spdlog.h>

using namespace componentlayout;

namespace {

std::string str(const QString& text)
{
    return text.toStdString();
}

// Centred on the item's origin, so pos() is the centre of the box and can be stored as x and y
// directly. A box at (0, 0) reaches from -50 to 50 across.
const QRectF kBoxRect(-50, -25, 100, 50);
const QRectF kDefaultSceneRect(-400, -300, 800, 600);

struct BoxColours {
    QColor fill;
    QColor border;
};

// A type number outside the enumeration gets default-constructed colours, so a loaded box of an
// unknown type still goes through paint().
BoxColours coloursOf(int type)
{
    switch (type) {
    case ACTUATOR:
        return {QColor(100, 150, 255, 200), QColor(50, 100, 200)};
    case SENSOR:
        return {QColor(255, 200, 100, 200), QColor(200, 150, 50)};
    case REGISTER:
        return {QColor(150, 255, 150, 200), QColor(100, 200, 100)};
    default:
        return {};
    }
}

// What differs between placing an actuator and placing a sensor.
struct DeviceKindTexts {
    const char* noCandidates;
    const char* title;
    const char* label;
    const char* alreadyPlaced;
};
const DeviceKindTexts kActuatorTexts = {"当前组件没有执行器，请先在\"执行器\"标签页添加", "选择执行器",
                                        "请选择要添加到图形化配置的执行器:", "该执行器已添加到图形化配置中"};
const DeviceKindTexts kSensorTexts = {"当前组件没有传感器，请先在\"传感器\"标签页添加", "选择传感器",
                                      "请选择要添加到图形化配置的传感器:", "该传感器已添加到图形化配置中"};

// Reads the records stored in column 1 of the rows, in row order. A row whose data is no
// DeviceConfig is passed over, and a null list gives an empty result.
QList<ComponentConfigDialog::DeviceConfig> recordsOf(const QTreeWidget* list)
{
    QList<ComponentConfigDialog::DeviceConfig> records;
    for (int row = 0; list && row < list->topLevelItemCount(); ++row) {
        const QVariant value = list->topLevelItem(row)->data(1, Qt::UserRole);
        if (value.canConvert<ComponentConfigDialog::DeviceConfig>())
            records.append(value.value<ComponentConfigDialog::DeviceConfig>());
    }
    return records;
}

// Builds the same "name (type name)" label as candidatesFromRecords, so the chooser reads alike
// whichever source supplies it. Null pointers are skipped.
template <class Device>
QList<Candidate> candidatesOf(const QList<std::shared_ptr<Device>>& devices)
{
    QList<Candidate> candidates;
    for (const std::shared_ptr<Device>& device : devices) {
        if (device)
            candidates.append({device->getId(), QStringLiteral("%1 (%2)").arg(device->getName(), device->getTypeString())});
    }
    return candidates;
}

} // namespace

// ---------------------------------------------------------------------------
// ConfigItemGraphics

ConfigItemGraphics::ConfigItemGraphics(int type, const QString& id, const QString& name, QGraphicsItem* parent)
    : QGraphicsItem(parent)
{
    // The other members of m_item keep their defaults here; deserialize() fills them in
    // afterwards.
    m_item.type = type;
    m_item.id = id;
    m_item.name = name;
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
}

QRectF ConfigItemGraphics::boundingRect() const
{
    return kBoxRect;
}

void ConfigItemGraphics::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    BoxColours colours = coloursOf(m_item.type);
    int penWidth = 2;
    if (isSelected()) {
        colours.border = Qt::red;
        penWidth = 3;
    }
    painter->setPen(QPen(QBrush(colours.border), penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(QBrush(colours.fill, Qt::SolidPattern));
    painter->drawRoundedRect(kBoxRect, 5, 5, Qt::AbsoluteSize);
    painter->setPen(Qt::black);
    QFont font = painter->font();
    font.setPointSize(8);
    painter->setFont(font);
    // The letter sits in the upper left corner, while the name wraps within the area from y -5
    // down to the lower edge at 25.
    painter->drawText(QRectF(-45, -20, 20, 15), Qt::AlignCenter, boxLetter(m_item.type));
    painter->drawText(QRectF(-45, -5, 90, 30), Qt::AlignCenter | Qt::TextWordWrap, m_item.name);
}

void ConfigItemGraphics::setName(const QString& name)
{
    m_item.name = name;
    // This repaints the box but tells neither scene nor widget, so a caller has to refresh the
    // item list, as onEditSelected does.
    update();
}

QJsonObject ConfigItemGraphics::serialize() const
{
    // Dragging changes pos() and not m_item.position, so the current position is put into a copy
    // before saving. Without this a moved box would be stored where it was loaded.
    LayoutItem item = m_item;
    item.position = pos();
    return itemToJson(item);
}

ConfigItemGraphics* ConfigItemGraphics::deserialize(const QJsonObject& object, QGraphicsItem* parent)
{
    const LayoutItem item = itemFromJson(object);
    auto* box = new ConfigItemGraphics(item.type, item.id, item.name, parent);
    // The constructor takes just type, id and name. Copying the whole item keeps deviceType and
    // description, which would otherwise be lost at the next save.
    box->m_item = item;
    box->setPos(item.position);
    // The box belongs to no scene yet when no parent is given; the caller has to add it to one.
    return box;
}

void ConfigItemGraphics::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    QMenu menu;
    QAction* edit = menu.addAction(QStringLiteral("编辑"));
    QAction* remove = menu.addAction(QStringLiteral("删除"));
    // exec() blocks until the menu closes and returns null when it is dismissed, so then neither
    // branch runs.
    QAction* chosen = menu.exec(event->screenPos());
    if (chosen == edit) {
        spdlog::info("编辑配置项: {}", str(m_item.id));
    } else if (chosen == remove) {
        if (auto* owner = dynamic_cast<GraphicalConfigScene*>(scene()))
            owner->removeConfigItem(this); // deletes this box: nothing may follow
    }
}

void ConfigItemGraphics::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Noted before the base class handles the press, so the release can tell a drag from a plain
    // click, which logs no move.
    m_pressPosition = pos();
    QGraphicsItem::mousePressEvent(event);
}

// A drag moves the box freely: no grid, no snapping, no bounds.
void ConfigItemGraphics::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsItem::mouseMoveEvent(event);
}

void ConfigItemGraphics::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (pos() != m_pressPosition) // QPointF compares fuzzily
        spdlog::info("配置项 {} 移动到位置: ({}, {})", str(m_item.id), pos().x(), pos().y());
    QGraphicsItem::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------------------
// GraphicalConfigScene

GraphicalConfigScene::GraphicalConfigScene(QObject* parent) : QGraphicsScene(parent)
{
    setSceneRect(kDefaultSceneRect);
}

ConfigItemGraphics* GraphicalConfigScene::addConfigItem(int type, const QString& id, const QString& name,
                                                        const QPointF& pos)
{
    auto* box = new ConfigItemGraphics(type, id, name);
    box->setPos(pos);
    // addItem() hands ownership of the box to the scene. The box must be in m_items before the
    // signal goes out, because the widget rebuilds its list from there.
    addItem(box);
    m_items.append(box);
    emit itemAdded(box);
    spdlog::info("添加配置项: {} ({}) 于位置 ({}, {})", str(name), str(id), pos.x(), pos.y());
    return box;
}

void GraphicalConfigScene::removeConfigItem(ConfigItemGraphics* item)
{
    // removeOne() also serves as the membership test: a null pointer, or a box this scene does not
    // list, ends here before anything is deleted.
    if (!item || !m_items.removeOne(item))
        return;
    removeItem(item);
    // At this point the box has left m_items, so the rebuilt list omits it, yet the pointer is
    // still valid for the slots. It is deleted right after, so a slot must not keep it.
    emit itemRemoved(item);
    delete item;
}

bool GraphicalConfigScene::setBackgroundImage(const QString& path)
{
    // Loaded before the old picture is touched, so a failed load leaves the present background and
    // scene rectangle in place.
    const QPixmap picture(path);
    if (picture.isNull()) {
        spdlog::error("无法加载背景图片: {}", str(path));
        return false;
    }
    // Deleting a graphics item also takes it out of its scene, and for the first picture the
    // pointer is null, which delete accepts.
    delete m_background;
    m_background = addPixmap(picture);
    m_background->setPos(0, 0);
    m_background->setFlag(QGraphicsItem::ItemIsMovable, false);
    m_background->setFlag(QGraphicsItem::ItemIsSelectable, false);
    // Boxes have the default z value 0, so -1 puts the picture behind them.
    m_background->setZValue(-1);
    // With the picture at (0, 0), an 800 by 600 image gives a scene from (0, 0) to (800, 600), and
    // box positions count from its upper left corner.
    setSceneRect(picture.rect());
    spdlog::info("加载背景图片: {}, 尺寸: {}x{}", str(path), picture.width(), picture.height());
    return true;
}

void GraphicalConfigScene::clearBackgroundImage()
{
    delete m_background;
    // The pointer has to be reset: the next load deletes it again, and serialize() reads it to
    // decide on "hasBackground".
    m_background = nullptr;
    setSceneRect(kDefaultSceneRect);
}

// Writes the boxes in the order of m_items. The picture's path is unknown here; the widget's
// getConfiguration adds it.
QJsonObject GraphicalConfigScene::serialize() const
{
    QJsonObject layout;
    if (m_background)
        layout.insert(QStringLiteral("hasBackground"), true);
    QJsonArray array;
    for (const ConfigItemGraphics* box : m_items)
        array.append(box->serialize());
    layout.insert(QStringLiteral("items"), array);
    return layout;
}

void GraphicalConfigScene::deserialize(const QJsonObject& layout)
{
    // Replaces the boxes without sending itemRemoved or itemAdded, which spares a list rebuild per
    // box but leaves that refresh to the caller. The background stays as it is.
    for (ConfigItemGraphics* box : std::as_const(m_items)) {
        removeItem(box);
        delete box;
    }
    // Until this call m_items holds pointers to deleted boxes, so nothing may read it between the
    // loop and here.
    m_items.clear();
    for (const QJsonValue& element : layout.value(QLatin1String("items")).toArray()) {
        ConfigItemGraphics* box = ConfigItemGraphics::deserialize(element.toObject());
        addItem(box);
        m_items.append(box);
    }
    spdlog::info("加载了 {} 个配置项", m_items.size());
}

void GraphicalConfigScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    // The base class would pass drag events on to the items under the cursor; answering here keeps
    // them at the scene.
    event->acceptProposedAction();
}

void GraphicalConfigScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    event->acceptProposedAction();
}

void GraphicalConfigScene::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    event->acceptProposedAction();
}

// ---------------------------------------------------------------------------
// GraphicalConfigView

GraphicalConfigView::GraphicalConfigView(QWidget* parent) : QGraphicsView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    // A left drag from empty ground draws a selection frame, while one that starts on a box moves
    // the box. Panning therefore uses the middle button.
    setDragMode(QGraphicsView::RubberBandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
}

void GraphicalConfigView::mousePressEvent(QMouseEvent* event)
{
    // Other buttons go to the base class, which delivers them to the scene; without that, boxes
    // could be neither selected nor dragged.
    if (event->button() != Qt::MiddleButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    m_panning = true;
    m_lastPanPoint = event->position().toPoint();
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void GraphicalConfigView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_panning) {
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    // Both points are mapped with the same transform, before translate() changes it, so their
    // difference is in scene units at the current zoom.
    const QPointF last = mapToScene(m_lastPanPoint);
    const QPointF current = mapToScene(event->position().toPoint());
    // Moved on at each event, so a step covers just the distance since the previous one.
    m_lastPanPoint = event->position().toPoint();
    // With an anchor under the mouse the view would scroll to hold the point below the cursor in
    // place and so counteract the translation.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    translate(last.x() - current.x(), last.y() - current.y());
    event->accept();
}

void GraphicalConfigView::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button during a pan goes to the base class and leaves the pan running.
    if (event->button() != Qt::MiddleButton) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    m_panning = false;
    setCursor(Qt::ArrowCursor);
    event->accept();
}

void GraphicalConfigView::wheelEvent(QWheelEvent* event)
{
    // The two factors are reciprocal, so a step up followed by a step down restores the scale. The
    // base class is not called, as it would use the wheel for scrolling.
    const double factor = event->angleDelta().y() > 0 ? 1.15 : 1.0 / 1.15;
    scale(factor, factor);
    event->accept();
}

// ---------------------------------------------------------------------------
// GraphicalConfigWidget

GraphicalConfigWidget::GraphicalConfigWidget(QWidget* parent)
    : QWidget(parent)
{
    setupUI();
}

GraphicalConfigWidget::~GraphicalConfigWidget() = default;

void GraphicalConfigWidget::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    // A null pointer is ignored, so the dialogs already in m_dialogs stay in use.
    if (dialogs)
        m_dialogs.set(std::move(dialogs));
}

// A tree set here takes precedence over the component's own devices in candidates(). With a null
// pointer that kind of device is read from the component again.
void GraphicalConfigWidget::setDeviceLists(QTreeWidget* actuators, QTreeWidget* sensors)
{
    m_actuatorList = actuators;
    m_sensorList = sensors;
}

void GraphicalConfigWidget::setupUI()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The order matters: the toolbar, view and list must exist before they are added to a layout
    // or splitter, and the scene before its signals are connected.
    setupToolbar();
    layout->addWidget(m_toolbar);

    m_scene = new GraphicalConfigScene(this);
    m_view = new GraphicalConfigView(this);
    m_view->setScene(m_scene);
    setupItemList();

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_view);
    splitter->addWidget(m_itemList);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);

    // Both slots rebuild the list from the scene, so adding or removing a box through the scene's
    // own methods needs no refresh by the caller.
    connect(m_scene, &GraphicalConfigScene::itemAdded, this, [this] { updateItemList(); });
    connect(m_scene, &GraphicalConfigScene::itemRemoved, this, [this] { updateItemList(); });
}

void GraphicalConfigWidget::setupToolbar()
{
    m_toolbar = new QToolBar(QStringLiteral("图形化配置工具栏"), this);
    using Slot = void (GraphicalConfigWidget::*)();
    // A row is one toolbar group. The array is three entries wide, so shorter groups are padded
    // with a null pair, which the loop below skips.
    const std::pair<const char*, Slot> groups[][3] = {
        {{"加载背景图", &GraphicalConfigWidget::onLoadBackgroundImage},
         {"清除背景", &GraphicalConfigWidget::onClearBackgroundImage},
         {nullptr, nullptr}},
        {{"添加执行器", &GraphicalConfigWidget::onAddActuator},
         {"添加传感器", &GraphicalConfigWidget::onAddSensor},
         {"添加寄存器", &GraphicalConfigWidget::onAddRegister}},
        {{"删除选中", &GraphicalConfigWidget::onRemoveSelected},
         {"编辑选中", &GraphicalConfigWidget::onEditSelected},
         {nullptr, nullptr}},
        {{"放大", &GraphicalConfigWidget::onZoomIn},
         {"缩小", &GraphicalConfigWidget::onZoomOut},
         {"重置", &GraphicalConfigWidget::onZoomReset}},
    };
    bool first = true;
    for (const auto& group : groups) {
        // The separator goes in front of a group, except the first, so four groups get three
        // separators.
        if (!first)
            m_toolbar->addSeparator();
        first = false;
        for (const auto& [text, slot] : group) {
            if (!text)
                continue;
            QAction* action = m_toolbar->addAction(QString::fromUtf8(text));
            // triggered() carries a bool, but Qt lets a slot take fewer arguments than the signal
            // sends, so these parameterless methods fit.
            connect(action, &QAction::triggered, this, slot);
        }
    }
}

void GraphicalConfigWidget::setupItemList()
{
    m_itemList = new QListWidget(this);
    m_itemList->setMaximumWidth(250);
    connect(m_itemList, &QListWidget::itemDoubleClicked, this, &GraphicalConfigWidget::onItemDoubleClicked);
}

void GraphicalConfigWidget::updateItemList()
{
    m_itemList->clear();
    for (const ConfigItemGraphics* box : m_scene->getConfigItems()) {
        // Constructing the item with the list as parent also appends it. The id travels in
        // UserRole because the visible text holds just the tag and the name.
        auto* row = new QListWidgetItem(listText(box->layoutItem()), m_itemList);
        row->setData(Qt::UserRole, box->id());
    }
}

void GraphicalConfigWidget::onItemDoubleClicked(QListWidgetItem* item)
{
    if (!item)
        return;
    // The row refers to its box by id rather than by pointer, so it can't dangle after a box is
    // deleted. The first box with that id is taken.
    const QString id = item->data(Qt::UserRole).toString();
    for (ConfigItemGraphics* box : m_scene->getConfigItems()) {
        if (box->id() != id)
            continue;
        // Cleared first, so the chosen box ends up as the sole selection.
        m_scene->clearSelection();
        box->setSelected(true);
        m_view->centerOn(box);
        return;
    }
}

// ---------------------------------------------------------------------------
// Layout in and out

void GraphicalConfigWidget::setComponent(std::shared_ptr<BaseComponent> component)
{
    // A null component is stored and ends the call, and one without "graphicalConfig" loads
    // nothing; in both cases the boxes on the scene stay.
    m_component = std::move(component);
    if (!m_component)
        return;
    spdlog::info("图形化配置Widget加载组件: {}", str(m_component->getName()));
    const QJsonObject config = m_component->getConfig();
    if (config.contains(QLatin1String("graphicalConfig")))
        setConfiguration(config.value(QLatin1String("graphicalConfig")).toObject());
}

QJsonObject GraphicalConfigWidget::getConfiguration() const
{
    QJsonObject layout = m_scene->serialize();
    // The path goes out as it was entered, not as resolved, so a path relative to the project
    // folder stays relative in the stored layout.
    layout.insert(QStringLiteral("backgroundImage"), m_backgroundPath);
    return layout;
}

void GraphicalConfigWidget::setConfiguration(const QJsonObject& layout)
{
    const QString path = backgroundPathOf(layout);
    // An empty path means a layout without a picture. It is kept from takeBackgroundPath, which
    // would refuse it with a message.
    if (!path.isEmpty())
        takeBackgroundPath(path);
    // Runs whether or not the picture was accepted, so a refused path does not cost the user the
    // boxes.
    m_scene->deserialize(layout);
    // Registers added from now on must not take an id the layout holds.
    m_registerCounter = nextRegisterNumber(itemsFromJson(layout), m_registerCounter);
    updateItemList();
}

// Empties the scene and the stored path without sending configurationChanged. The register counter
// keeps its value, so later registers carry on from there.
void GraphicalConfigWidget::clearConfiguration()
{
    m_scene->clearBackgroundImage();
    for (ConfigItemGraphics* box : m_scene->getConfigItems())
        m_scene->removeConfigItem(box);
    m_backgroundPath.clear();
    updateItemList();
}

void GraphicalConfigWidget::setBackgroundImage(const QString& path)
{
    takeBackgroundPath(path);
}

// Returns whether the path was accepted, not whether the picture could be loaded. A refusal
// informs the user and leaves the former path and picture unchanged.
bool GraphicalConfigWidget::takeBackgroundPath(const QString& path)
{
    const BackgroundPath resolved = resolveBackgroundPath(path, m_projectFolder);
    if (!resolved.accepted) {
        spdlog::warn("拒绝背景图片路径: {}", str(path));
        m_dialogs.get().information(this, QStringLiteral("提示"), resolved.refusal);
        return false;
    }
    // Stored before loading and regardless of its result, so the path of a picture that can't be
    // read at the moment is still saved with the layout.
    m_backgroundPath = path;
    m_scene->setBackgroundImage(resolved.filePath);
    return true;
}

// ---------------------------------------------------------------------------
// Toolbar operations

void GraphicalConfigWidget::onLoadBackgroundImage()
{
    const QString path = m_dialogs.get().getOpenFileName(this, QStringLiteral("选择背景图片"), QString(),
                                                         QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp)"));
    if (path.isEmpty())
        return;
    // The change is announced here and not in takeBackgroundPath, so loading a stored layout does
    // not report itself as an edit.
    if (takeBackgroundPath(path))
        emit configurationChanged();
}

void GraphicalConfigWidget::onClearBackgroundImage()
{
    m_scene->clearBackgroundImage();
    m_backgroundPath.clear();
    emit configurationChanged();
}

QList<Candidate> GraphicalConfigWidget::candidates(int type) const
{
    // The tree comes first because it holds the rows of the surrounding dialog. An existing but
    // empty tree gives no candidates; it does not fall back to the component.
    const QTreeWidget* list = type == SENSOR ? m_sensorList : m_actuatorList;
    if (list)
        return candidatesFromRecords(type, recordsOf(list));
    if (!m_component)
        return {};
    return type == SENSOR ? candidatesOf(m_component->getSensors()) : candidatesOf(m_component->getActuators());
}

void GraphicalConfigWidget::addDevice(int type)
{
    const DeviceKindTexts& texts = type == SENSOR ? kSensorTexts : kActuatorTexts;
    const QList<Candidate> offered = candidates(type);
    if (offered.isEmpty()) {
        m_dialogs.get().information(this, QStringLiteral("提示"), QString::fromUtf8(texts.noCandidates));
        return;
    }

    // The chooser lives on the stack and owns its child widgets, so the id is copied out of the
    // row while the dialog still exists.
    QDialog chooser(this);
    chooser.setWindowTitle(QString::fromUtf8(texts.title));
    auto* layout = new QVBoxLayout(&chooser);
    layout->addWidget(new QLabel(QString::fromUtf8(texts.label), &chooser));
    auto* list = new QListWidget(&chooser);
    for (const Candidate& candidate : offered) {
        auto* row = new QListWidgetItem(candidate.label, list);
        row->setData(Qt::UserRole, candidate.id);
    }
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &chooser);
    connect(buttons, &QDialogButtonBox::accepted, &chooser, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &chooser, &QDialog::reject);
    layout->addWidget(buttons);
    // Confirming without a current row counts as a cancel.
    if (m_dialogs.get().exec(chooser) != QDialog::Accepted || !list->currentItem())
        return;

    const QString id = list->currentItem()->data(Qt::UserRole).toString();
    for (const ConfigItemGraphics* box : m_scene->getConfigItems()) {
        // The comparison ignores the box type, so an id can be placed once in the whole layout.
        if (box->id() == id) {
            m_dialogs.get().information(this, QStringLiteral("提示"), QString::fromUtf8(texts.alreadyPlaced));
            return;
        }
    }
    // Only a device the component holds is placed: a box names a real
    // device of the component.
    if (!m_component)
        return;
    // The name is read from the device itself, since the row text also carries the type in
    // brackets.
    QString name;
    if (type == SENSOR) {
        const std::shared_ptr<BaseSensor> sensor = m_component->getSensor(id);
        if (!sensor)
            return;
        name = sensor->getName();
    } else {
        const std::shared_ptr<BaseActuator> actuator = m_component->getActuator(id);
        if (!actuator)
            return;
        name = actuator->getName();
    }
    // New boxes start at the scene origin. The scene's signal has refreshed the item list by the
    // time configurationChanged goes out.
    m_scene->addConfigItem(type, id, name, QPointF(0, 0));
    emit configurationChanged();
}

void GraphicalConfigWidget::onAddActuator()
{
    addDevice(ACTUATOR);
}

void GraphicalConfigWidget::onAddSensor()
{
    addDevice(SENSOR);
}

void GraphicalConfigWidget::onAddRegister()
{
    bool ok = false;
    // With the counter at 4 the user is offered "寄存器_4". Whatever name is entered, the id becomes
    // "register_4".
    const QString name = m_dialogs.get().getText(this, QStringLiteral("添加寄存器"), QStringLiteral("寄存器名称:"),
                                                 proposedRegisterName(m_registerCounter), &ok);
    // Leaving before the increment means a cancelled or empty entry uses up no number, and the
    // next attempt offers the same one.
    if (!ok || name.isEmpty())
        return;
    const QString id = registerId(m_registerCounter);
    ++m_registerCounter;
    m_scene->addConfigItem(REGISTER, id, name, QPointF(0, 0));
    emit configurationChanged();
}

void GraphicalConfigWidget::onRemoveSelected()
{
    // selectedItems() returns a list of its own, so boxes can be deleted while it is walked. The
    // scene adds its boxes without a parent, so deleting one does not take another along.
    const QList<QGraphicsItem*> selected = m_scene->selectedItems();
    if (selected.isEmpty()) {
        m_dialogs.get().information(this, QStringLiteral("提示"), QStringLiteral("请先选择要删除的项"));
        return;
    }
    for (QGraphicsItem* item : selected) {
        if (auto* box = dynamic_cast<ConfigItemGraphics*>(item))
            m_scene->removeConfigItem(box);
    }
    emit configurationChanged();
}

void GraphicalConfigWidget::onEditSelected()
{
    const QList<QGraphicsItem*> selected = m_scene->selectedItems();
    if (selected.isEmpty()) {
        m_dialogs.get().information(this, QStringLiteral("提示"), QStringLiteral("请先选择要编辑的项"));
        return;
    }
    // With several items selected just the first of the list is edited, and Qt promises no
    // particular order for it.
    auto* box = dynamic_cast<ConfigItemGraphics*>(selected.first());
    if (!box)
        return;
    bool ok = false;
    const QString name =
        m_dialogs.get().getText(this, QStringLiteral("编辑项"), QStringLiteral("新名称:"), box->name(), &ok);
    // An empty name is treated like a cancel, so a box can't lose its name here.
    if (!ok || name.isEmpty())
        return;
    box->setName(name);
    updateItemList();
    emit configurationChanged();
}

void GraphicalConfigWidget::onZoomIn()
{
    // Scaling multiplies the present zoom: two steps give 1.44. onZoomOut uses the reciprocal, so
    // it undoes one step.
    m_view->scale(1.2, 1.2);
}

void GraphicalConfigWidget::onZoomOut()
{
    m_view->scale(1 / 1.2, 1 / 1.2);
}

void GraphicalConfigWidget::onZoomReset()
{
    // Panning is held in the same transform as the zoom, so this drops both and returns to a scale
    // of 1.
    m_view->resetTransform();
}
