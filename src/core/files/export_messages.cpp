#include "files/export_messages.h"

#include <cstdio>

namespace rizud::msg {

namespace {

std::string hex8(uint32_t code)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.8X", code);
    return buf;
}

} // namespace

std::string cannotCreate(const std::string& fileName)
{
    return "Не удалось создать файл:\r\n" + fileName +
           "\r\nВозможно, выбранный файл уже существует и доступен только для чтения.\r\n"
           "Пожалуйста, сохраните файл под другим именем или в другой папке.";
}

std::string cannotWrite(const std::string& fileName)
{
    return "Не удалось произвести запись данных в выбранный файл:\r\n" + fileName +
           "\r\nВозможно, недостаточно свободного пространства на диске.\r\n"
           "Пожалуйста, увеличьте свободное пространство на диске или\r\n"
           "сохраните файл на другой диск.";
}

std::string cannotCreateKernelObject(uint32_t code)
{
    return "Не удалось создать объект ядра (код ошибки " + hex8(code) +
           ").\r\nВозможно, операционной системе не хватает ресурсов.\r\n"
           "Пожалуйста, закройте другие приложения или перегрузите операционную систему.";
}

std::string cannotAccessData(uint32_t code)
{
    return "Не удалось получить доступ к данным (код ошибки " + hex8(code) +
           ").\r\nВозможно, операционной системе не хватает ресурсов либо\r\n"
           "файл с данными поврежден или занят другим приложением.\r\n"
           "Пожалуйста, закройте другие приложения или перегрузите операционную систему.";
}

std::string cannotOverwrite(uint32_t code, const std::string& fileName)
{
    return "Не удалось произвести перезапись файла (код ошибки " + hex8(code) + "):\r\n" +
           fileName +
           "\r\nВозможно, операционной системе не хватает ресурсов.\r\n"
           "Пожалуйста, закройте приложение и перегрузите операционную систему.";
}

std::string cannotWriteTempFile(const std::string& fileName)
{
    return "Не возможно произвести запись данных в текущий временный файл:\r\n" + fileName +
           "\r\nПожалуйста, сохраните файл под другим именем или в другой папке.";
}

std::string cannotWriteSelectionIntoOpenFile(const std::string& fileName)
{
    return "Не возможно произвести запись участка сигнала в текущий открытый файл данных:\r\n" +
           fileName + "\r\nПожалуйста, сохраните файл под другим именем или в другой папке.";
}

std::string selectionTooSmall()
{
    return "Не возможно произвести запись участка сигнала, так как задан слишком маленький "
           "участок.\r\nПожалуйста, расширите границы искомого участка сигнала хотя бы до "
           "нескольких отсчетов.";
}

std::string cannotOpen(const std::string& fileName)
{
    return "Не удалось открыть выбранный файл:\r\n" + fileName +
           "\r\nВозможно, файл занят другим приложением.\r\n"
           "Пожалуйста, закройте другие приложения и повторите попытку.";
}

std::string cannotRead(const std::string& fileName)
{
    return "Не удалось произвести чтение данных из выбранного файла:\r\n" + fileName +
           "\r\nВозможно, файл поврежден либо занят другим приложением.\r\n"
           "Пожалуйста, закройте другие приложения и повторите попытку.";
}

std::string unsupportedFormat(const std::string& fileName)
{
    return "Не поддерживаемый формат выбранного файла:\r\n" + fileName +
           "\r\nВозможно, файл поврежден либо создан другим приложением.";
}

std::string cannotReadRecordingData()
{
    return "Не удалось произвести чтение данных процесса регистрации.\r\n"
           "Возможно, файл поврежден либо создан другим приложением.";
}

std::string noDataToSave()
{
    return "Нет данных для сохранения.";
}

} // namespace rizud::msg
