#include "remittance/TransmissaoRemessa.h"

#include "remittance/BackupRemessa.h"
#include "remittance/EstatisticaRemessa.h"
#include "remittance/Protocolo.h"
#include "shell/Corrida.h"
#include "base/UserInteraction.h"
#include "validation/FuncoesCampos.h"
#include "validation/TValidaCampos.h"

namespace remessa {

QString MensagemDuplicados()
{
    return QStringLiteral("ATENÇÃO! Corrigir duplicidade no Atendimento Consolidado. Só será "
                          "possível exportar após a correção.");
}

ResultadoTransmissao ExecutaTransmissao(db::Conexao& conexao, UserInteraction& user,
                                        EstadoRemessa& estado, const QString& mes,
                                        const QString& ano, const QString& pastaTrabalho)
{
    ResultadoTransmissao resultado;
    // One run at a time; stopping it (closing the program, a signal) leaves before anything
    // is written.
    Corrida corrida(QStringLiteral("Progresso da Exportação"));
    estado.reinicia();
    {
        TValidaCampos valida(conexao);
        valida.defineUsuario(&user);
        const QString competencia = CompletaZeros(mes, 2) + CompletaZeros(ano, 2);
        ContextoExportacao contexto{conexao, valida, user, estado, pastaTrabalho};
        resultado.exportacao =
            ProcessaRemessa(contexto, QString(), QStringLiteral("E"), MODO_ORV01, competencia);
    }
    estado.totaliza();
    estado.QtRegInseridos = estado.QtRegLidos;

    if (estado.ErroRemessa == 0 && resultado.exportacao.arquivoGravado) {
        if (!RegistraEstatisticaRemessa(conexao, estado, QStringLiteral("E"), user))
            return resultado;
        resultado.arquivoProtocolo = ImprimeProtocolo(conexao, user, QStringLiteral("E"), estado);
    }

    resultado.arquivoBackup = BackupAutomatico(conexao);
    user.information(MensagemBackup(resultado.arquivoBackup));
    return resultado;
}

} // namespace remessa
