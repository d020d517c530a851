#pragma once

#include "dialogs/user_dialogs.h"
#include "resource_dialogs/component_layout.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <memory>

class BaseComponent;
class QAction;
class QGraphicsPixmapItem;
class QListWidget;
class QListWidgetItem;
class QToolBar;
class QTreeWidget;

// One box of the layout: a device of the component or a register, placed by
// its centre.
class ConfigItemGraphics : public QGraphicsItem {
public:
    using ItemType = componentlayout::ItemType;

    ConfigItemGraphics(int type, const QString& id, const QString& name, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    int itemType() const { return m_item.type; }
    QString id() const { return m_item.id; }
    QString name() const { return m_item.name; }
    // What the box stands for; its position is pos().
    const componentlayout::LayoutItem& layoutItem() const { return m_item; }
    void setName(const QString& name);

    QJsonObject serialize() const;
    // A new box from a box object; the caller owns it.
    static ConfigItemGraphics* deserialize(const QJsonObject& object, QGraphicsItem* parent = nullptr);

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // Type, id, name, and the device type and description kept from the file
    // and written back unchanged; the position is the item's own.
    componentlayout::LayoutItem m_item;
    QPointF m_pressPosition;
};

// The canvas: the boxes in the order they were added or loaded, and the
// background picture under them.
class GraphicalConfigScene : public QGraphicsScene {
    Q_OBJECT

public:
    explicit GraphicalConfigScene(QObject* parent = nullptr);

    ConfigItemGraphics* addConfigItem(int type, const QString& id, const QString& name, const QPointF& pos);
    // Only boxes of this scene's list are removed (and deleted).
    void removeConfigItem(ConfigItemGraphics* item);
    QList<ConfigItemGraphics*> getConfigItems() const { return m_items; }

    // False when the file cannot be read as a picture; the picture shown
    // stays then.
    bool setBackgroundImage(const QString& path);
    void clearBackgroundImage();
    bool hasBackground() const { return m_background != nullptr; }

    // "hasBackground" and "items".
    QJsonObject serialize() const;
    // Replaces every box with those of "items".
    void deserialize(const QJsonObject& layout);

signals:
    void itemAdded(ConfigItemGraphics* item);
    void itemRemoved(ConfigItemGraphics* item);
    void itemSelected(ConfigItemGraphics* item);
    void itemMoved(ConfigItemGraphics* item);

protected:
    // Drops are accepted and ignored: nothing is placed by dragging in.
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    QGraphicsPixmapItem* m_background = nullptr;
    QList<ConfigItemGraphics*> m_items;
};

// The view on the canvas: wheel zoom without limits and panning with the
// middle button.
class GraphicalConfigView : public QGraphicsView {
    Q_OBJECT

public:
    explicit GraphicalConfigView(QWidget* parent = nullptr);
    void setScene(GraphicalConfigScene* scene) { QGraphicsView::setScene(scene); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_panning = false;
    QPoint m_lastPanPoint;
};

// The layout page of the component dialog: a toolbar, the canvas and the
// list of boxes; its result is the "graphicalConfig" object.
class GraphicalConfigWidget : public QWidget {
    Q_OBJECT

public:
    explicit GraphicalConfigWidget(QWidget* parent = nullptr);
    ~GraphicalConfigWidget() override;

    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);
    // The dialog's actuator and sensor lists, whose rows carry their device
    // records in column 1; the add operations offer these devices.
    void setDeviceLists(QTreeWidget* actuators, QTreeWidget* sensors);
    // The folder a relative background path is read from (the project's).
    void setProjectFolder(const QString& folder) { m_projectFolder = folder; }

    void setComponent(std::shared_ptr<BaseComponent> component);
    QJsonObject getConfiguration() const;
    void setConfiguration(const QJsonObject& layout);
    void clearConfiguration();
    void setBackgroundImage(const QString& path);

    // For the dialog and tests.
    GraphicalConfigScene* scene() const { return m_scene; }
    GraphicalConfigView* view() const { return m_view; }
    QListWidget* itemList() const { return m_itemList; }
    QToolBar* toolbar() const { return m_toolbar; }
    QString backgroundPath() const { return m_backgroundPath; }
    int registerCounter() const { return m_registerCounter; }

signals:
    void configurationChanged();
    void itemSelected(const QString& itemId, const QString& itemType);

public slots:
    void onLoadBackgroundImage();
    void onClearBackgroundImage();
    void onAddActuator();
    void onAddSensor();
    void onAddRegister();
    void onRemoveSelected();
    void onEditSelected();
    void onZoomIn();
    void onZoomOut();
    void onZoomReset();
    void onItemDoubleClicked(QListWidgetItem* item);

private:
    void setupUI();
    void setupToolbar();
    void setupItemList();
    void updateItemList();
    void addDevice(int type);
    QList<componentlayout::Candidate> candidates(int type) const;
    // Stores the path and shows the picture when the path is a local one;
    // refuses any other with a message. True when the path was taken.
    bool takeBackgroundPath(const QString& path);

    UserDialogsHolder m_dialogs;
    QToolBar* m_toolbar = nullptr;
    GraphicalConfigView* m_view = nullptr;
    GraphicalConfigScene* m_scene = nullptr;
    QListWidget* m_itemList = nullptr;
    std::shared_ptr<BaseComponent> m_component;
    QTreeWidget* m_actuatorList = nullptr;
    QTreeWidget* m_sensorList = nullptr;
    QString m_projectFolder;
    QString m_backgroundPath;
    int m_registerCounter = 1;
};
