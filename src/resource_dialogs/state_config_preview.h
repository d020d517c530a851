#pragma once

#include "resources/state_config.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

// A read-only summary of a device's state configuration: the number of
// states and the first five of them. "配置状态" asks the owner to open the
// configuration.
class StateConfigPreview : public QWidget {
    Q_OBJECT

public:
    explicit StateConfigPreview(QWidget* parent = nullptr);

    void setStateConfig(const StateConfig& config);
    void clear();

signals:
    void editRequested();

private:
    void setupUI();
    void updatePreview();

    StateConfig m_config;
    bool m_hasConfig = false;
    QLabel* m_summaryLabel = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_editButton = nullptr;
};
