#pragma once

// The moments at which a crash must not lose or expose anything (between a commit and what
// follows it, while a file is being written) call this with their name. When the
// environment variable ORVA01_INTERROMPE holds that name, the process kills itself there with
// SIGKILL, as a power cut or "kill -9" would: no destructor, no clean-up runs. The crash
// tests use it to stop a child process at a known point; otherwise it does nothing.
void pontoInterrupcao(const char* nome);
