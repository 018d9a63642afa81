#include "maintenance/ui/TfrmBackup.h"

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

TfrmBackup::TfrmBackup(TDataModule1& dados, UserInteraction& user, QWidget* parent)
    : QDialog(parent)
    , m_dados(dados)
    , m_user(user)
{
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("Backup"));
    QWidget* titulo = criaPainelTitulo(this, "Panel1", QStringLiteral("BACKUP DO BANCO DE DADOS"));

    auto* corpo = named<QWidget>(this, "Panel2");
    febackup = named<QLineEdit>(corpo, "febackup");
    SpeedButton1 = named<QToolButton>(corpo, "SpeedButton1");
    debackup = named<QLineEdit>(corpo, "debackup");
    SpeedButton2 = named<QToolButton>(corpo, "SpeedButton2");
    mmbackup = named<QPlainTextEdit>(corpo, "mmbackup");
    mmbackup->setReadOnly(true);
    auto* grade = new QGridLayout(corpo);
    adicionaCampoArquivo(grade, 0, corpo,
                         QStringLiteral("&Nome e Caminho do arquivo de Banco de dados"), febackup,
                         SpeedButton1);
    adicionaCampoArquivo(grade, 1, corpo, QStringLiteral("&Caminho de Gravação do Backup "),
                         debackup, SpeedButton2);
    auto* rotuloLog = new QLabel(QStringLiteral("&Log"), corpo);
    rotuloLog->setBuddy(mmbackup);
    grade->addWidget(rotuloLog, 2, 0, 1, 3);
    grade->addWidget(mmbackup, 3, 0, 1, 3);
    grade->setRowStretch(3, 1);

    auto* botoes = named<QWidget>(this, "Panel3");
    marcaPainel(botoes);
    BitBtn1 = named<QPushButton>(botoes, "BitBtn1");
    BitBtn1->setText(QStringLiteral("Ok"));
    BitBtn1->setToolTip(QStringLiteral("Confirma Backup do Sistema"));
    BitBtn2 = named<QPushButton>(botoes, "BitBtn2");
    BitBtn2->setText(QStringLiteral("Fechar"));
    auto* linha = new QHBoxLayout(botoes);
    linha->addStretch();
    linha->addWidget(BitBtn1);
    linha->addWidget(BitBtn2);
    empilhaPaineis(this, titulo, corpo, botoes);
    botoesPorTeclado({BitBtn1, BitBtn2});
    resize(800, 500);

    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmBackup::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TfrmBackup::SpeedButton2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmBackup::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmBackup::reject);
}

void TfrmBackup::showEvent(QShowEvent* event)
{
    cobreAreaDeTrabalho(this);
    febackup->clear();
    debackup->clear();
    QDialog::showEvent(event);
    febackup->setFocus();
}

void TfrmBackup::reject()
{
    if (!m_executando) // the service is not left half-way
        QDialog::reject();
}

void TfrmBackup::SpeedButton1Click()
{
    const QString arquivo = m_user.openFileName(
        QStringLiteral("Banco de Dados"),
        QStringLiteral("Banco de dados (*.FDB *.fdb *.GDB *.gdb);;Todos os arquivos (*)"));
    if (arquivo.isEmpty())
        return;
    febackup->setText(QDir::toNativeSeparators(arquivo));
    debackup->setText(QDir::toNativeSeparators(QFileInfo(arquivo).absolutePath() + u'/'));
}

void TfrmBackup::SpeedButton2Click()
{
    // Any file of the folder names the folder.
    const QString arquivo = m_user.openFileName(QStringLiteral("Caminho de Gravação do Backup"),
                                                QStringLiteral("Todos os arquivos (*)"));
    if (arquivo.isEmpty())
        return;
    debackup->setText(QDir::toNativeSeparators(QFileInfo(arquivo).absolutePath() + u'/'));
}

void TfrmBackup::BitBtn1Click()
{
    if (febackup->text().trimmed().isEmpty()) {
        m_user.information(MensagemErro(QStringLiteral("65")));
        febackup->setFocus();
        return;
    }
    if (debackup->text().trimmed().isEmpty()) {
        m_user.information(MensagemErro(QStringLiteral("66")));
        debackup->setFocus();
        return;
    }
    const db::ParametrosConexao& parametros = m_dados.SQLConn.parametros();
    const QString database = maintenance::NomeParaServico(
        febackup->text(), parametros.valor(QStringLiteral("Database")));
    const QString arquivo = QDir(QDir::fromNativeSeparators(debackup->text().trimmed()))
                                .filePath(QLatin1String(maintenance::NOME_BACKUP_MANUAL));
    mmbackup->clear();
    m_executando = true;
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
    maintenance::ExecutaBackup(
        m_user, database, arquivo, {parametros.usuarioServicos(), parametros.senhaServicos()},
        [this](const QString& linha) {
            mmbackup->appendPlainText(linha);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    m_executando = false;
    BitBtn1->setEnabled(true);
    BitBtn2->setEnabled(true);
}
