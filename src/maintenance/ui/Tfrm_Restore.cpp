#include "maintenance/ui/Tfrm_Restore.h"

#include "db/DataModule1.h"
#include "maintenance/BackupRestauracao.h"
#include "maintenance/ui/CampoArquivo.h"
#include "base/UserInteraction.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/Named.h"
#include "validation/MensagemErro.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

Tfrm_Restore::Tfrm_Restore(TDataModule1& dados, UserInteraction& user, QWidget* parent)
    : QDialog(parent)
    , m_dados(dados)
    , m_user(user)
{
    setObjectName(QStringLiteral("frm_Restore"));
    setWindowTitle(QStringLiteral("Restore"));
    QWidget* titulo = criaPainelTitulo(this, "Panel1", QStringLiteral("RESTAURAÇÃO DO BACKUP "));

    auto* corpo = named<QWidget>(this, "Panel2");
    feRestaurar = named<QLineEdit>(corpo, "feRestaurar");
    SpeedButton1 = named<QToolButton>(corpo, "SpeedButton1");
    feRestBanco = named<QLineEdit>(corpo, "feRestBanco");
    SpeedButton2 = named<QToolButton>(corpo, "SpeedButton2");
    mmRestaurar = named<QPlainTextEdit>(corpo, "mmRestaurar");
    mmRestaurar->setReadOnly(true);
    auto* grade = new QGridLayout(corpo);
    adicionaCampoArquivo(grade, 0, corpo, QStringLiteral("&Nome do Arquivo de Backup"), feRestaurar,
                         SpeedButton1);
    adicionaCampoArquivo(grade, 1, corpo, QStringLiteral("&Nome do Arquivo de Banco de Dados"),
                         feRestBanco, SpeedButton2);
    auto* rotuloLog = new QLabel(QStringLiteral("&Log"), corpo);
    rotuloLog->setBuddy(mmRestaurar);
    grade->addWidget(rotuloLog, 2, 0, 1, 3);
    grade->addWidget(mmRestaurar, 3, 0, 1, 3);
    grade->setRowStretch(3, 1);

    auto* botoes = named<QWidget>(this, "Panel3");
    marcaPainel(botoes);
    BitBtn1 = named<QPushButton>(botoes, "BitBtn1");
    BitBtn1->setText(QStringLiteral("Ok"));
    BitBtn1->setToolTip(QStringLiteral("Confirma Restauração do Backup do Sistema"));
    BitBtn2 = named<QPushButton>(botoes, "BitBtn2");
    BitBtn2->setText(QStringLiteral("Fechar"));
    auto* linha = new QHBoxLayout(botoes);
    linha->addStretch();
    linha->addWidget(BitBtn1);
    linha->addWidget(BitBtn2);
    empilhaPaineis(this, titulo, corpo, botoes);
    botoesPorTeclado({BitBtn1, BitBtn2});
    resize(800, 500);

    connect(SpeedButton1, &QToolButton::clicked, this, &Tfrm_Restore::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &Tfrm_Restore::SpeedButton2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_Restore::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tfrm_Restore::reject);
}

void Tfrm_Restore::showEvent(QShowEvent* event)
{
    cobreAreaDeTrabalho(this);
    feRestaurar->clear();
    feRestBanco->clear();
    QDialog::showEvent(event);
    feRestaurar->setFocus();
}

void Tfrm_Restore::reject()
{
    if (!m_executando) // the service is not left half-way
        QDialog::reject();
}

void Tfrm_Restore::SpeedButton1Click()
{
    const QString arquivo =
        m_user.openFileName(QStringLiteral("Arquivo de Backup"),
                            QStringLiteral("Backup (*.gbk *.GBK);;Todos os arquivos (*)"));
    if (!arquivo.isEmpty())
        feRestaurar->setText(QDir::toNativeSeparators(arquivo));
}

void Tfrm_Restore::SpeedButton2Click()
{
    const QString arquivo = m_user.openFileName(
        QStringLiteral("Banco de Dados"),
        QStringLiteral("Banco de dados (*.FDB *.fdb *.GDB *.gdb);;Todos os arquivos (*)"));
    if (!arquivo.isEmpty())
        feRestBanco->setText(QDir::toNativeSeparators(arquivo));
}

void Tfrm_Restore::BitBtn1Click()
{
    if (feRestaurar->text().trimmed().isEmpty()) {
        m_user.information(MensagemErro(QStringLiteral("68")));
        feRestaurar->setFocus();
        return;
    }
    if (feRestBanco->text().trimmed().isEmpty()) {
        m_user.information(MensagemErro(QStringLiteral("69")));
        feRestBanco->setFocus();
        return;
    }
    const db::ParametrosConexao parametros = m_dados.SQLConn.parametros();
    const QString database = maintenance::NomeParaServico(
        feRestBanco->text(), parametros.valor(QStringLiteral("Database")));
    mmRestaurar->clear();
    m_executando = true;
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
    maintenance::ExecutaRestauracao(
        m_user, QDir::fromNativeSeparators(feRestaurar->text().trimmed()), database, parametros,
        &m_dados.SQLConn, [this](const QString& linha) {
            mmRestaurar->appendPlainText(linha);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    m_executando = false;
    BitBtn1->setEnabled(true);
    BitBtn2->setEnabled(true);
}
