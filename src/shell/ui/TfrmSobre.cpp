/*
 * Builds the fixed-size About dialog: the product name in large bold dark red, a description, the
 * program version from VersaoSistema, and a default OK button that accepts the dialog.
 */
#include "shell/ui/TfrmSobre.h"

#include "shell/Aplicacao.h"
#include "shell/ui/Named.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSobre::TfrmSobre(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSobre"));
    setWindowTitle(QStringLiteral("Sobre"));
    auto* nome = named<QLabel>(this, "ProductName");
    nome->setText(QStringLiteral("ORVA01"));
    QFont grande = nome->font();
    grande.setPointSize(22);
    grande.setBold(true);
    nome->setFont(grande);
    nome->setStyleSheet(QStringLiteral("color: #800000;"));
    auto* descricao = new QLabel(
        QStringLiteral("Registro de Atendimentos e Remessa Mensal\nà Secretaria da Saúde"), this);
    auto* versao = named<QLabel>(this, "Version");
    versao->setText(QStringLiteral("ORVA - Versão") + QLatin1String(VersaoSistema));
    auto* ok = named<QPushButton>(this, "OKButton");
    ok->setText(QStringLiteral("&OK"));
    // As the default button, OK also fires on Enter.
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 20, 28, 16);
    for (QLabel* l : {nome, descricao, versao}) {
        l->setAlignment(Qt::AlignCenter);
        layout->addWidget(l);
    }
    layout->addSpacing(12);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The fixed size is the layout's size hint, grown where needed to at least 340 by 200 pixels,
    // so the dialog cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(340, 200)));
}
