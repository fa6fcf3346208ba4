#pragma once

#include "rules/node_list_rules.h"

#include <QtWidgets/QComboBox>

namespace nodara {

// The side bar's choice of a duration filter: a drop-down 28 high of the six ranges, faint while
// it keeps every node and tinted cyan while it filters.
class DurationDropDown : public QComboBox {
    Q_OBJECT

public:
    static constexpr int kHeight = 28;

    explicit DurationDropDown(QWidget *parent = nullptr);

    DurationFilter filter() const;
    void setFilter(DurationFilter filter);

signals:
    void filterChanged(DurationFilter filter);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace nodara
