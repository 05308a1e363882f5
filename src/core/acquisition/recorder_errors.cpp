#include "acquisition/recorder_errors.h"

#include <cstdio>

namespace rizud {
namespace {

constexpr const char* kDiskSpace =
    "Возможно, недостаточно свободного пространства на диске, на котором установлено "
    "приложение.\r\nПожалуйста, увеличьте свободное пространство на диске или перенесите "
    "приложение на другой диск.";

// One message with its error code filled in (`pattern` holds one unsigned conversion).
std::string withCode(const char* pattern, uint32_t code)
{
    char text[512];
    std::snprintf(text, sizeof text, pattern, code);
    return text;
}

std::string kernelObjectText(int code)
{
    return withCode("Не удалось создать объект ядра (код ошибки %.4X).\r\nВозможно, "
                    "операционной системе не хватает ресурсов.\r\nПожалуйста, закройте другие "
                    "приложения или перегрузите операционную систему.",
                    uint32_t(code));
}

// Negative statuses show as their 32-bit pattern, as the kit's codes did.
std::string deviceReadText(int code)
{
    return withCode("Не удалось произвести чтение данных из устройства (код ошибки %.8X).\r\n"
                    "Возможно, нарушен канал связи или устройство \"зависло\".\r\nПожалуйста, "
                    "выключите / включите устройство и перегрузите приложение.",
                    uint32_t(code));
}

} // namespace

std::string recorderErrorText(RecorderStartError error, int readerStatus,
                              const std::string& swapPath)
{
    switch (error) {
    case RecorderStartError::None:
        return {};
    case RecorderStartError::DeviceReadFailed:
        return deviceReadText(readerStatus);
    case RecorderStartError::AlreadyRecording:
        return "Процесс регистрации уже запущен.\r\nПовторный запуск не выполнен: "
               "идущая регистрация продолжается.";
    case RecorderStartError::SwapNotCreated:
        return "Не удалось создать файл для временного хранения результатов:\r\n" + swapPath +
               "\r\n" + kDiskSpace;
    case RecorderStartError::SwapWriteFailed:
        return "Не удалось произвести запись во временный файл:\r\n" + swapPath + "\r\n" +
               kDiskSpace;
    case RecorderStartError::NothingReceived:
        return deviceReadText(int(error));
    case RecorderStartError::SharedMemoryNotCreated:
    case RecorderStartError::SharedMemoryNotMapped:
    case RecorderStartError::SwapNotReadable:
        break;
    }
    return kernelObjectText(int(error));
}

} // namespace rizud
