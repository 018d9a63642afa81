/*
 * Restores a backup through the JanelaServicoBanco frame. The base class builds the two file
 * fields, their pick buttons, the log and the confirm button from the descriptor given to its
 * constructor. This class binds those widgets to its own names, fills the fields from file
 * dialogs, and on confirmation hands maintenance::ExecutaRestauracao to executaServico together
 * with the output sink that executaServico supplies.
 */
#include "maintenance/ui/Tfrm_Restore.h"

#include "db/DataModule1.h"
#include "maintenance/BackupRestauracao.h"
#include "base/UserInteraction.h"
#include "validation/MensagemErro.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

Tfrm_Restore::Tfrm_Restore(TDataModule1& dados, UserInteraction& user, QWidget* parent)
    : JanelaServicoBanco(dados, user,
                         {"frm_Restore", QStringLiteral("Restore"),
                          QStringLiteral("RESTAURAÇÃO DO BACKUP "), "feRestaurar",
                          QStringLiteral("&Nome do Arquivo de Backup"), "feRestBanco",
                          QStringLiteral("&Nome do Arquivo de Banco de Dados"), "mmRestaurar",
                          QStringLiteral("Confirma Restauração do Backup do Sistema")},
                         parent)
    , feRestaurar(m_campo1)
    , feRestBanco(m_campo2)
    , mmRestaurar(m_log)
{
    connect(SpeedButton1, &QToolButton::clicked, this, &Tfrm_Restore::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &Tfrm_Restore::SpeedButton2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_Restore::BitBtn1Click);
}

void Tfrm_Restore::SpeedButton1Click()
{
    const QString arquivo =
        m_user.openFileName(QStringLiteral("Arquivo de Backup"),
                            QStringLiteral("Backup (*.gbk *.GBK);;Todos os arquivos (*)"));
    // An empty result means the dialog was cancelled, so the field keeps its previous text. A
    // chosen path is shown with native separators.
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
    // The two message codes go to camposPreenchidos. When it refuses, nothing is run.
    if (!camposPreenchidos(MensagemErro(QStringLiteral("68")), MensagemErro(QStringLiteral("69"))))
        return;
    // The parameters are read once from the open connection. Both the typed database name and the
    // connection's own "Database" value go to NomeParaServico, which yields the name given to the
    // service.
    const db::ParametrosConexao parametros = m_dados.SQLConn.parametros();
    const QString database = maintenance::NomeParaServico(
        feRestBanco->text(), parametros.valor(QStringLiteral("Database")));
    executaServico([&](const db::SaidaServico& saida) {
        // The backup path is trimmed and converted back from native separators, which reverses
        // what SpeedButton1Click displayed. The live connection is passed by pointer along with
        // its parameters.
        maintenance::ExecutaRestauracao(m_user,
                                        QDir::fromNativeSeparators(feRestaurar->text().trimmed()),
                                        database, parametros, &m_dados.SQLConn, saida);
    });
}
