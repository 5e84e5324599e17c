// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_PINBAR_H
#define LENSTALLY_PINBAR_H

#include <QStringList>
#include <QWidget>

#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;

// Beside the selection's line: Compare, which pins the pictures shown as a column of every
// table, and the pinned selections in their colours, each with Remove pin and Clear pins.
class PinBar : public QWidget
{
    Q_OBJECT

public:
    explicit PinBar(QWidget* parent = nullptr);

    // Shows the pinned selections by name with their pictures (a tool tip each).
    void setPins(const QStringList& names, const std::vector<int>& pictures);
    // Says why the last Compare pinned nothing; "" clears it.
    void showMessage(const QString& text);
    QString message() const;
    QPushButton* compareButton() const { return compare; }

signals:
    void compareRequested();
    void removeRequested(int index);
    void clearRequested();

private:
    QPushButton* compare;
    QLabel* note;
    QHBoxLayout* chips;
};

#endif
