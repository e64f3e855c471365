#pragma once
// "Parâmetros para Telas": the user's choice of cascading new screens and
// of rescaling screens to the screen size (the latter per program).
#include <QWidget>

class QCheckBox;
class QPushButton;

namespace kpx {

class ScreenParamsDialog : public QWidget {
    Q_OBJECT
public:
    explicit ScreenParamsDialog(QWidget* parent = nullptr);
    QCheckBox* chkAmbTelas = nullptr;
    QCheckBox* chkResAju = nullptr;
    QPushButton* cmdAlterar = nullptr;
    QPushButton* cmdFim = nullptr;

    void save();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void load();
    void closeScreen();
    bool rescaled_ = false;
};

} // namespace kpx
