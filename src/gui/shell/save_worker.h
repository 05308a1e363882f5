#pragma once
// A save runs on a worker thread while the interface thread keeps painting. Once the copy
// announces more than the progress threshold, an application-modal TProgressDialog ("Идет
// сохранение данных…", "Отмена") shows its progress, so no Run, New, Open or workspace load
// can reach the files being copied; Cancel makes the copy fail.

#include "files/data_file_writer.h"

#include <functional>

class QWidget;

namespace rizud {

// Runs job on a worker thread and waits for it; owner: the window the dialog is centred on.
bool runSaveWithProgress(QWidget* owner, const std::function<bool(SaveProgress*)>& job);

} // namespace rizud
