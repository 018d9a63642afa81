/*
 * The backup window: the first field names the database file, the second the folder the backup is
 * written into, always under the fixed name NOME_BACKUP_MANUAL. The "..." buttons fill the fields
 * from a file picker. Ok checks both fields, turns the chosen file into the name the service
 * needs, and runs ExecutaBackup inside executaServico so its output fills the log.
 */
#include "maintenance/ui/TfrmBackup.h"

#include "db/DataModule1.h"
#include "maintenance/BackupRestauracao.h"
#include "base/UserInteraction.h"
#include "validation/MensagemErro.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TfrmBackup::TfrmBackup(TDataModule1& dados, UserInteraction& user, QWidget* parent)
    : JanelaServicoBanco(dados, user,
                         {"frmBackup", QStringLiteral("Backup"),
                          QStringLiteral("BACKUP DO BANCO DE DADOS"), "febackup",
                          QStringLiteral("&Nome e Caminho do arquivo de Banco de dados"),
                          "debackup", QStringLiteral("&Caminho de Gravação do Backup "), "mmbackup",
                          QStringLiteral("Confirma Backup do Sistema")},
                         parent)
    , febackup(m_campo1)
    , debackup(m_campo2)
    , mmbackup(m_log)
{
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmBackup::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TfrmBackup::SpeedButton2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmBackup::BitBtn1Click);
}

void TfrmBackup::SpeedButton1Click()
{
    const QString arquivo = m_user.openFileName(
        QStringLiteral("Banco de Dados"),
        QStringLiteral("Banco de dados (*.FDB *.fdb *.GDB *.gdb);;Todos os arquivos (*)"));
    if (arquivo.isEmpty())
        return;
    febackup->setText(QDir::toNativeSeparators(arquivo));
    // Choosing the database also proposes its folder with a trailing separator: C:\dados\x.fdb
    // gives C:\dados\.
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
    // The message for each empty field comes from MensagemErro by its code.
    if (!camposPreenchidos(MensagemErro(QStringLiteral("65")), MensagemErro(QStringLiteral("66"))))
        return;
    const db::ParametrosConexao& parametros = m_dados.SQLConn.parametros();
    // The configured Database value decides whether the service gets the "host:path" name or the
    // file itself.
    const QString database = maintenance::NomeParaServico(
        febackup->text(), parametros.valor(QStringLiteral("Database")));
    // filePath joins the folder and the name whether or not the folder ends in a separator:
    // "C:/dados/" gives "C:/dados/Backup.gbk".
    const QString arquivo = QDir(QDir::fromNativeSeparators(debackup->text().trimmed()))
                                .filePath(QLatin1String(maintenance::NOME_BACKUP_MANUAL));
    // Capturing by reference is enough because executaServico runs the service before returning;
    // ExecutaBackup shows the success message or the failure itself.
    executaServico([&](const db::SaidaServico& saida) {
        maintenance::ExecutaBackup(m_user, database, arquivo,
                                   {parametros.usuarioServicos(), parametros.senhaServicos()},
                                   saida);
    });
}
