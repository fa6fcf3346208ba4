#pragma once

#include <QtWidgets/QComboBox>

namespace nodara {

// A project's status in the dashboard's table: a dot in the status's colour and the status
// text, without an underline, offering "Active", "On Hold" and "Completed". A status that is
// none of these is shown as its own text; it is not offered.
class StatusDropDown : public QComboBox {
    Q_OBJECT

public:
    static constexpr int dotSize = 6;
    static constexpr int dotGap = 8;
    static constexpr int pixelSize = 14;

    explicit StatusDropDown(const QString &status, QWidget *parent = nullptr);

    // The texts offered, in order.
    QStringList choices() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user picked an entry, also the one already shown.
    void statusChosen(const QString &status);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString status() const { return m_status; }
    // Picks an entry as the user does.
    void choose(const QString &status);

    QString m_status;
    // The row of the status when it is none of the choices: shown, never offered.
    int m_ownRow = -1;
};

} // namespace nodara
