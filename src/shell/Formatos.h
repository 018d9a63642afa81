#pragma once

// Number and date formats: on a machine whose decimal separator is ".", switch to the
// Brazilian forms (thousands ".", decimal ",", dates "dd/mm/yyyy"); any other machine
// keeps its own settings. Returns true when it changed them.
bool AjustaFormatos();
