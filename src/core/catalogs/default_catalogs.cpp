/*
 * Holds the delivered sensor, slogic and workspace catalogs as constant tables and builds catalog
 * records from them, which the write functions hand to the catalog writers. Each sensor row is
 * grouped under the category row whose id matches it. Workspace options are placed by index into
 * the categories built from kWorkspaceCategories. writeMissingRestoreFiles writes only the restore
 * files the folder lacks, and keeps going after a failed write.
 */
#include "catalogs/default_catalogs.h"

#include "catalogs/catalog_io.h"
#include "catalogs/default_icons.h"
#include "catalogs/option_catalog.h"
#include "catalogs/sensor_catalog.h"
#include "catalogs/slogic_catalog.h"

#include <cstdint>

namespace rizud {

namespace {

// Short aliases for the conversion column of kSensors.
constexpr auto kLimiting = SensorConversion::Limiting;
constexpr auto kLinear = SensorConversion::Linear;

// One sensor category. Its id is matched against SensorRow::category and stored as the record's
// CategoryID.
struct CategoryRow {
    uint8_t id;
    const char* name;
    const char* hint;
    DefaultIcon icon;
};

// Identifiers are fixed so that bindings survive a restore of the delivered catalog.
struct SensorRow {
    // Must equal some CategoryRow id; a sensor whose category matches no row is left out of the
    // built catalog.
    uint8_t category;
    const char* id;
    const char* name;
    const char* hint;
    DefaultIcon icon;
    // In the rows below, each Limiting sensor has equal input and output ranges, while Linear ones
    // differ. For example, the 1:10 divider pairs ±100 output volts with ±1000 input volts.
    SensorConversion conversion;
    double minIn, maxIn, minOut, maxOut; // physical range and the output volts at its ends
    int32_t prefix;
    const char* dimension;
    bool powering;
};

// Categories enter the catalog in this order.
const CategoryRow kCategories[] = {
    {0, "Напряжение", "Измерение напряжения непосредственно и через делители",
     DefaultIcon::Voltage},
    {1, "Ток", "Токовые клещи", DefaultIcon::Current},
    {2, "Давление", "Датчики давления и разрежения", DefaultIcon::Pressure},
    {3, "Зажигание", "Датчики высокого напряжения системы зажигания", DefaultIcon::Ignition},
    {4, "Датчики двигателя", "Штатные датчики двигателя", DefaultIcon::EngineSensor},
};

const SensorRow kSensors[] = {
    // category, identifier, name, hint, icon,
    // conversion, MinIn, MaxIn, MinOut, MaxOut, prefix, dimension, powering
    {0, "F8530E31A60349A18DDFA7696649DDF4", "Напряжение 1:1",
     "Прямое подключение к входу, до ±1000 В", DefaultIcon::Voltage, kLimiting, -1000, 1000, -1000,
     1000, 0, "В", false},
    {0, "19CF8B712ECE4644A0DCA21415968DEA", "Делитель 1:10",
     "Напряжение через делитель 1:10 (1 В на входе = 10 В)", DefaultIcon::Attenuator, kLinear,
     -1000, 1000, -100, 100, 0, "В", false},
    {0, "E7FD9F6CF1544D5FA7F332E5E034A569", "Делитель 1:20",
     "Напряжение через делитель 1:20 (1 В на входе = 20 В), первичная цепь зажигания",
     DefaultIcon::Attenuator, kLinear, -1000, 1000, -50, 50, 0, "В", false},
    {1, "E9C214D565C343F4B4C1C8270AC20B1B", "Токовые клещи 30 А",
     "Малые токи: форсунки, катушки зажигания, насосы (100 мВ/А)", DefaultIcon::Current, kLinear,
     -30, 30, -3, 3, 0, "А", false},
    {1, "38CC8307DB3E4E988259BB948893B3B1", "Токовые клещи 1000 А",
     "Большие токи: стартер, генератор, относительная компрессия (1 мВ/А)", DefaultIcon::Current,
     kLinear, -1000, 1000, -1, 1, 0, "А", false},
    {2, "0D1943FA601B4EED8FD4C949175D2609", "Датчик разрежения",
     "Разрежение во впускном коллекторе, -1…+1 бар (0,5…4,5 В)", DefaultIcon::Pressure, kLinear, -1,
     1, 0.5, 4.5, 0, "бар", true},
    {2, "772C482FF9EB42E09306C60C9B47C3FA", "Датчик компрессии",
     "Давление в цилиндре, 0…35 бар (0,5…4,5 В)", DefaultIcon::Pressure, kLinear, 0, 35, 0.5, 4.5,
     0, "бар", true},
    // Shown as the pickup's own volts: the analysis' spark and burn levels are set in the
    // pickup's output voltage, so a channel in kilovolts would need other levels.
    {3, "BD19A90F641843CC8CC6CF26CFF84CAB", "Ёмкостный датчик ВН",
     "Ёмкостный датчик вторичного напряжения зажигания, выход до ±5 В (1 В на входе = 10 кВ)",
     DefaultIcon::Ignition, kLimiting, -5, 5, -5, 5, 0, "В", false},
    {4, "2DF6C97DF2F84AC3AD353D856AA288FE", "Датчик распредвала",
     "Датчик положения распределительного вала (Холла), до ±20 В", DefaultIcon::Hall, kLimiting,
     -20, 20, -20, 20, 0, "В", false},
    {4, "EFC3F76030CD45AF8940A90DA8C0C5F7", "Датчик коленвала",
     "Индукционный датчик положения коленчатого вала, до ±200 В", DefaultIcon::EngineSensor,
     kLimiting, -200, 200, -200, 200, 0, "В", false},
    {4, "553864814E43406CBA296C5FA5179183", "Лямбда-зонд",
     "Циркониевый датчик кислорода, 0,1…0,9 В", DefaultIcon::Lambda, kLimiting, -0.5, 1.5, -0.5,
     1.5, 0, "В", false},
};

// One entry of the slogic catalog, copied field for field into TSlogicData by
// defaultSlogicCatalog.
struct SlogicRow {
    const char* id;
    const char* name;
    const char* hint;
    DefaultIcon icon;
    double range; // a value of the range knob
    double threshold;
    bool pulseDetector;
};

// Each row becomes one TSlogicData, in this order.
const SlogicRow kSlogics[] = {
    {"375B064A5B8B4F9A9366A248D5D2E3B4", "Датчик Холла",
     "Прямоугольные импульсы 0…12 В, порог 2,5 В", DefaultIcon::Hall, 20, 2.5, false},
    {"9E56AFEDA965409898256A0AEAB50320", "Индукционный датчик",
     "Знакопеременный сигнал индукционного датчика, порог 1 В", DefaultIcon::Inductive, 50, 1,
     false},
    {"D3EDE475A9D3463CAD703A46FF02AD67", "Клипса синхронизации",
     "Клипса на высоковольтном проводе первого цилиндра; короткие импульсы расширяются",
     DefaultIcon::SyncClamp, 10, 1, true},
    {"9A259E525FA64BA58952BF77B6023669", "Цифровой сигнал 5 В",
     "Логические уровни 0/5 В, порог 2,5 В", DefaultIcon::Hall, 7, 2.5, false},
};

struct WorkspaceRow {
    int category; // index into kWorkspaceCategories
    const char* name;
    const char* hint;
    const char* fileName; // relative to the program folder
};

// Each pair is a name then a hint. Its index is what WorkspaceRow::category refers to, so
// reordering these pairs requires renumbering kWorkspaces.
const char* const kWorkspaceCategories[][2] = {
    {"Зажигание", "Проверка системы зажигания"},
    {"Топливная система", "Проверка топливной системы"},
    {"Механика", "Проверка механической части двигателя"},
    {"Датчики", "Проверка датчиков системы управления"},
};

// Each category value must be 0..3, an index into kWorkspaceCategories, because
// defaultOptionCatalog indexes Categories with it directly.
const WorkspaceRow kWorkspaces[] = {
    {0, "Вторичное напряжение", "Вторичное напряжение по цилиндрам, синхронизация клипсой",
     "Options/WorkSpace/SecondaryIgnition.ini"},
    {0, "Первичное напряжение", "Первичная цепь через делитель и ток катушки",
     "Options/WorkSpace/PrimaryIgnition.ini"},
    {1, "Форсунки", "Напряжение и ток управления форсунками", "Options/WorkSpace/Injectors.ini"},
    {2, "Относительная компрессия", "Ток стартера при прокрутке двигателя",
     "Options/WorkSpace/RelativeCompression.ini"},
    {2, "Давление в цилиндре", "Датчик компрессии и синхронизация",
     "Options/WorkSpace/CylinderPressure.ini"},
    {2, "Фазы газораспределения", "Датчики коленвала и распредвала",
     "Options/WorkSpace/CamCrank.ini"},
    {3, "Лямбда-зонд", "Сигнал датчика кислорода", "Options/WorkSpace/Lambda.ini"},
};

// Resolved against the program folder like fileName, and stored as the catalog's DefaultFileName
// rather than in any category.
constexpr const char* kDefaultWorkspace = "Options/WorkSpace/Default.ini";

} // namespace

// Builds one TCategoryData per category row and fills it by scanning every sensor row, giving 5 ×
// 11 comparisons with these tables.
TCategorys defaultSensorCatalog()
{
    TCategorys catalog;
    for (const CategoryRow& row : kCategories) {
        TCategoryData c;
        c.Name = row.name;
        c.Hint = row.hint;
        c.Image = defaultIcon(row.icon);
        c.CategoryID = row.id;
        for (const SensorRow& s : kSensors) {
            if (s.category != row.id)
                continue;
            TSensorData d;
            d.Name = s.name;
            d.Hint = s.hint;
            // Every record gets its own bitmap bytes drawn by defaultIcon.
            d.Image = defaultIcon(s.icon);
            d.SensorID = s.id;
            d.Category = row.id;
            // The record receives the conversion kind as a uint8_t number.
            d.Conversion = static_cast<uint8_t>(s.conversion);
            d.MinIn = s.minIn;
            d.MaxIn = s.maxIn;
            d.MinOut = s.minOut;
            d.MaxOut = s.maxOut;
            d.Prefix = s.prefix;
            d.Dimension = s.dimension;
            d.Powering = s.powering;
            c.Sensors.push_back(std::move(d));
        }
        catalog.push_back(std::move(c));
    }
    return catalog;
}

// One TSlogicData per row, in table order, each with its own drawn icon.
TSlogics defaultSlogicCatalog()
{
    TSlogics list;
    for (const SlogicRow& row : kSlogics) {
        TSlogicData s;
        s.Name = row.name;
        s.Hint = row.hint;
        s.Image = defaultIcon(row.icon);
        s.SlogicID = row.id;
        s.Range = row.range;
        s.Threshold = row.threshold;
        s.PulseDetector = row.pulseDetector;
        list.push_back(std::move(s));
    }
    return list;
}

// Categories are built first so that options can be appended into them by index. All four
// categories share the Workspace icon.
OptionCatalog defaultOptionCatalog()
{
    OptionCatalog catalog;
    for (const auto& category : kWorkspaceCategories) {
        TCtgrOptnData c;
        c.Name = category[0];
        c.Hint = category[1];
        c.Image = defaultIcon(DefaultIcon::Workspace);
        catalog.Categories.push_back(std::move(c));
    }
    for (const WorkspaceRow& row : kWorkspaces) {
        TOptionData o;
        o.Name = row.name;
        o.Hint = row.hint;
        o.FileName = row.fileName;
        // For example, the Lambda row has category 3 and lands in the fourth category. Rows with
        // the same category keep their table order.
        catalog.Categories[static_cast<size_t>(row.category)].Options.push_back(std::move(o));
    }
    // OptionCatalogBox::chooseDefault opens this file.
    catalog.DefaultFileName = kDefaultWorkspace;
    return catalog;
}

// Builds a fresh catalog on each call and passes the writer's result and error text straight
// through.
bool writeDefaultSensorCatalog(const std::string& path, std::string& errorText)
{
    return writeSensorCatalog(defaultSensorCatalog(), path, errorText);
}

bool writeDefaultSlogicCatalog(const std::string& path, std::string& errorText)
{
    return writeSlogicCatalog(defaultSlogicCatalog(), path, errorText);
}

bool writeDefaultOptionCatalog(const std::string& path, std::string& errorText)
{
    return writeOptionCatalog(defaultOptionCatalog(), path, errorText);
}

// Existing files are never overwritten, so restore files already present are kept. Each write call
// sits before "&& ok" so it still runs after an earlier failure, and ok stays false once any write
// has failed.
bool writeMissingRestoreFiles(const std::string& folder, std::string& errorText)
{
    bool ok = true;
    const std::string sensors = resolveInFolder(folder, "Sensors.def");
    const std::string slogics = resolveInFolder(folder, "Slogics.def");
    const std::string workspaces = resolveInFolder(folder, "WorkSpace.def");
    if (!fileExists(sensors))
        ok = writeDefaultSensorCatalog(sensors, errorText) && ok;
    if (!fileExists(slogics))
        ok = writeDefaultSlogicCatalog(slogics, errorText) && ok;
    if (!fileExists(workspaces))
        ok = writeDefaultOptionCatalog(workspaces, errorText) && ok;
    return ok;
}

} // namespace rizud
