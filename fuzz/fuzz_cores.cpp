// ORVCores.txt: any file gives three colours or refuses with std::runtime_error; colours
// read and saved read back the same.

#include "ArquivoFuzz.h"

#include "shell/Cores.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const QString caminho = fuzz::gravaEntrada(QStringLiteral("ORVCores.txt"), dados, tamanho);
    CoresSistema cores;
    try {
        cores = leArquivoCores(caminho);
    } catch (const std::runtime_error&) {
        return 0;
    }
    const QString copia = caminho + QStringLiteral(".copia");
    gravaArquivoCores(copia, cores);
    if (!(leArquivoCores(copia) == cores))
        std::abort();
    return 0;
}
