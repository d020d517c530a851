#pragma once

#include "graph/FlowChartScene.h"
#include "graph/canvas_edge_drag.h"
#include "graph/canvas_node_kinds.h"

#include <QEvent>
#include <QGraphicsView>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QTransform>
#include <QPointF>
#include <QRegion>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>

class CanvasPrompts;
class FlowChartScene;
class Edge;
class Node;
class QDMGraphicsCutLine;
class QGraphicsItem;
class QMenu;
class Scene;
class Socket;

// How the main window's open path ended for a scene file handed to it.
enum class SceneOpenOutcome {
    Opened,     // the file is now the open project (path and title follow it)
    Cancelled,  // the user kept the open project
    Failed,     // reading failed; the open project is unchanged
};

struct SceneOpenResult {
    SceneOpenOutcome outcome = SceneOpenOutcome::Failed;
    QString error;   // why it failed, for the user
};

// The canvas in the centre of the main window: zoom in fixed levels, pan
// with the middle button, rubber-band selection, edges drawn by mouse, the
// Ctrl cut line, deletion with confirmation and the canvas menu.
class FlowChartView : public QGraphicsView {
    Q_OBJECT

public:
    enum InteractionMode { Idle = 1, DrawingEdge = 2, CuttingEdges = 3 };

    static constexpr int kMinZoomLevel = -10;
    static constexpr int kMaxZoomLevel = 10;
    static constexpr double kZoomFactor = 1.2;
    // Content panels are drawn from pictures below scale 1, and also up to
    // this scale while the user zooms: a zoom step then draws a reduced or
    // enlarged picture of each panel in view instead of every panel anew.
    // Once the zoom has rested for kZoomRestMs, panels at scale 1 or more
    // are drawn anew again, sharp.
    static constexpr double kZoomPictureLimit = 3.0;
    static constexpr int kZoomRestMs = 250;

    explicit FlowChartView(QWidget* parent = nullptr);
    // The plain set-up over a document: the constructor, setCustomSence,
    // setScene with the document's canvas scene, then init.
    explicit FlowChartView(std::shared_ptr<Scene> scene, QWidget* parent = nullptr);
    ~FlowChartView() override;

    // How long a zoom must rest (kZoomRestMs unless a test holds it longer);
    // a rest under way starts again with the new time.
    void setZoomRestInterval(int ms) { m_zoomRest.setInterval(ms); }

    void setCustomSence(std::weak_ptr<Scene> scene);
    void init();
    void initUI();

    // Zoom.
    void setZoomLevel(int level);
    void zoomBySteps(int steps);
    int getZoomLevel() const { return m_zoomLevel; }
    static double scaleForLevel(int level);
    // Zooms to the level nearest to the scale at which the drawing `bounds`
    // just fills the viewport, and shows its middle in the viewport's
    // middle; from there it steps out a level at a time while a card of the
    // canvas or one of its sockets would be cut, down to the smallest
    // level. zoomLevelChanged tells only the level it ends at. False, with
    // nothing changed, when the viewport or `bounds` is empty.
    bool zoomToFit(const QRectF& bounds);

    InteractionMode getInteractionMode() const { return m_mode; }

    // Deletes the selected nodes and edges, each after a question.
    void delteSelected();

    // Menu.
    void createContextMenu(const QPointF& point = QPointF());
    void showAddNodeMenu(const QPoint& viewPoint);
    QMenu* getContextMenu() const { return m_contextMenu; }
    QPointF getLastRightClickPos() const { return m_lastRightClickPos; }

    // Scene file commands of the menu and the Ctrl+S / Ctrl+L keys.
    void saveSceneToChosenFile();
    void readSceneFromChosenFile();
    void saveSceneAsChosenFile();
    void saveSceneToWorkingFolder();
    void readSceneFromWorkingFolder();
    void selectAllNodes();
    void clearSelection();
    void clearWholeScene();

    // Where the user is asked; the real dialogs unless replaced (tests).
    void setPrompts(std::shared_ptr<CanvasPrompts> prompts);
    CanvasPrompts& prompts() const { return *m_prompts; }

    // Installed by the main window: reads a scene file through its own open
    // path (its unsaved-changes question first; then the project path and
    // the window title follow the file). It shows no result message; the
    // view reports the outcome. Without it the view asks before it replaces
    // the graph and loads the file itself.
    using SceneOpener = std::function<SceneOpenResult(const QString& path)>;
    void setSceneOpener(SceneOpener opener) { m_sceneOpener = std::move(opener); }

    // The cut line item and the rules of the current edge drag (tests).
    QDMGraphicsCutLine* getCutLine() const { return m_cutLine; }
    const EdgeDrag& edgeDrag() const { return m_edgeDrag; }

    QGraphicsItem* getItemClicked(QMouseEvent* event);
    bool distanceBetweenClickedAndReleaseIsOff(QMouseEvent* event);
    static bool isSocketPairConnectable(std::weak_ptr<Socket> first, std::weak_ptr<Socket> second);
    void cutIntersectingEdges();

    // File names used by Ctrl+S and Ctrl+L, in the working folder.
    static QString workingFolderSceneFile();

signals:
    void zoomLevelChanged(int level);

public slots:
    void createBasicNode();
    void createStateMachineNode();
    void createRegionNode();
    void createEmergencyStopNode();
    void createPauseNode();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void zoomRested();
    void updateDrawnArea(const QRectF& extra = QRectF());
    bool isFarOut() const;
    void paintFarOut(FlowChartScene& canvas, const QRect& exposedOnViewport);
    void updateFarOutPicture(FlowChartScene& canvas);
    void drawFarOutInBands(FlowChartScene& canvas, const QRegion& stale, const QRect& box, int bands);
    using BandPainter = std::function<void(QPainter& painter, const QRectF& exposed, const QRect& rows, int band)>;
    void paintInBands(const QRegion& region, const QRect& box, int bands, const BandPainter& paintBand);
    void runAtOnce(int count, const std::function<void(int)>& task);
    int bandsFor(const QRect& box) const;
    void drawGrid(QPainter* painter, const QRectF& rect);
    void drawGridAndEdges(QPainter* painter, const QRectF& rect);
    void applyViewSettings();
    void applyZoom();
    void leftMouseButtonPress(QMouseEvent* event);
    void rightMouseButtonPress(QMouseEvent* event);
    void middleMouseButtonPress(QMouseEvent* event);
    void leftMouseButtonRelease(QMouseEvent* event);
    void rightMouseButtonRelease(QMouseEvent* event);
    void middleMouseButtonRelease(QMouseEvent* event);
    void edgeDragStart(QGraphicsItem* item);
    bool edgeDragEnd(QGraphicsItem* item);
    void passOnWithCtrl(QMouseEvent* event, QEvent::Type type, Qt::MouseButtons buttons);
    QGraphicsItem* itemUnder(QMouseEvent* event) const;
    QPointF scenePosOf(QMouseEvent* event) const;
    bool keyboardFocusElsewhere() const;
    void createNodeOfKind(canvaskinds::Kind kind);
    // Tells the user why no node can be added, when the document has no
    // free node id; false when one can.
    bool refuseNodeAdd(const std::shared_ptr<Scene>& scene);
    void rememberSelectedPositions();
    void announceMovedNodes();
    void openSceneFile(const QString& path, bool confirmed);
    bool writeSceneFile(const QString& path, int commandIndex);

    QPointF m_lastPressPos;
    int m_zoomLevel = 0;
    InteractionMode m_mode = Idle;
    int m_edgeDragThreshold = 10;
    std::weak_ptr<Scene> m_scene;
    EdgeDrag m_edgeDrag;   // drag start socket, previous edge, drag edge
    QDMGraphicsCutLine* m_cutLine = nullptr;
    QMenu* m_contextMenu = nullptr;
    // Where a node made from the menu goes: the scene point of the last
    // right-click, the scene origin before the first one.
    QPointF m_lastRightClickPos;
    bool m_swallowContextMenu = false;    // that click's own context-menu event is still to come
    QList<QPair<std::weak_ptr<Node>, QPointF>> m_pressPositions;   // selected nodes when the left button went down

    std::shared_ptr<CanvasPrompts> m_prompts;
    SceneOpener m_sceneOpener;
    bool m_cutCursorSet = false;
    QPixmap m_farOutPicture;
    QTransform m_farOutPictureTransform;
    bool m_farOutPictureValid = false;
    bool m_transformChanging = false;
    QTimer m_zoomRest;   // single shot: the zoom has rested
    QImage m_bandImage;
    std::unique_ptr<QThreadPool> m_bandThreads;
    bool m_drawingEdges = false;   // inside a close-up paint, where the view draws the edges
    QRegion m_paintedRegion;
    QPointer<FlowChartScene> m_farOutCanvas;
    // What the far-out picture shows, gathered once for zoom steps and pans
    // out there until the canvas changes.
    std::shared_ptr<const FlowChartScene::FarOutGraph> m_farOutGraph;
    quint64 m_farOutGraphRevision = 0;
    const FlowChartScene::FarOutGraph& farOutGraph(FlowChartScene& canvas);
    QMetaObject::Connection m_farOutCanvasChanged;
};
