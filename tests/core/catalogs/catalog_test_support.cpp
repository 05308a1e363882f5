/*
 * Builds the fixtures that the catalog tests share: a scratch folder for each test, and sample
 * catalogs that put Cyrillic text, icons, hidden records and non-default numbers into each kind of
 * record. TempFolder picks and creates its folder in the constructor and deletes it in the
 * destructor, so a test's files last exactly as long as its TempFolder object. Each sample builder
 * fills one record, pushes a copy, then changes a few fields for the next record, so later records
 * inherit every field that is not reset.
 */
#include "catalog_test_support.h"

#include "catalogs/bmp_image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace rizud::test {

TempFolder::TempFolder()
{
    // Shared by every TempFolder in the process. Together with the process id, it keeps two
    // folders in one test, or folders from two test processes, from colliding.
    static std::atomic<int> counter{0};
    const char* root = std::getenv("RIZUD_TEST_TMP");
    // An unset or empty RIZUD_TEST_TMP falls back to the gtest temporary folder.
    std::string base = root != nullptr && *root != 0 ? root : testing::TempDir();
    if (base.back() != '/')
        base += '/';
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test, current_test_info() returns null and the fixed name "catalogs" is
    // used.
    const std::string name = info != nullptr ? info->name() : "catalogs";
    m_path = base + "catalogs-" + name + "-" + std::to_string(::getpid()) + "-" +
             std::to_string(counter++) + "/";
    // Anything left at the same path is cleared before the folder is created, so each test starts
    // with an empty folder.
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // The error_code overload does not throw, so a failed removal cannot escape the destructor.
    std::filesystem::remove_all(m_path, ec);
}

std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file leaves the stream failed, and the iterators then yield an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

TBitmapBytes smallIcon(uint32_t rgb)
{
    // Six pixels make a 3×2 image in a single colour.
    const std::vector<uint32_t> pixels(3 * 2, rgb);
    return makeBmp24(3, 2, pixels.data());
}

TCategorys sampleSensorCatalog()
{
    TCategorys catalog(2);
    catalog[0].Name = "Давление";
    catalog[0].Hint = "Датчики давления «ДД»";
    catalog[0].Image = smallIcon(0x112233);
    catalog[0].CategoryID = 7;
    catalog[1].Name = "Скрытая";
    catalog[1].CategoryID = 3;
    catalog[1].Visible = false;

    TSensorData s;
    s.Name = "Датчик разрежения №1";
    s.Hint = "Подсказка: -1…+1 бар";
    s.Image = smallIcon(0xAABBCC);
    s.SensorID = "0123456789ABCDEF0123456789ABCDEF";
    s.Category = 7;
    s.Conversion = 1;
    s.MinIn = -1;
    s.MaxIn = 1.25;
    s.MinOut = 0.5;
    s.MaxOut = 4.5;
    s.Prefix = -3;
    s.Dimension = "бар";
    s.Powering = true;
    s.XShift = -12.5;
    catalog[0].Sensors.push_back(s);
    s.Name = "Второй";
    // The second sensor keeps every field of the first except those reset here: no icon, hidden, a
    // different id and a different XShift.
    s.Image.clear();
    s.SensorID = "FEDCBA9876543210FEDCBA9876543210";
    s.Visible = false;
    s.XShift = 99.75;
    catalog[0].Sensors.push_back(s);
    // The third sensor copies the second, moves it into the hidden category 3 and gives it its own
    // id.
    s.Category = 3;
    s.SensorID = "AAAABBBBCCCCDDDDEEEEFFFF00001111";
    catalog[1].Sensors.push_back(s);
    return catalog;
}

TSlogics sampleSlogics()
{
    TSlogics list(2);
    list[0].Name = "Датчик Холла";
    list[0].Hint = "Импульсы";
    list[0].Image = smallIcon(0x00FF00);
    list[0].SlogicID = "11112222333344445555666677778888";
    list[0].Range = 20;
    list[0].Threshold = -2.5;
    list[0].PulseDetector = true;
    list[1].Name = "Вторая";
    list[1].SlogicID = "99990000AAAABBBBCCCCDDDDEEEEFFFF";
    list[1].Visible = false;
    return list;
}

OptionCatalog sampleOptionCatalog()
{
    OptionCatalog catalog;
    catalog.Categories.resize(2);
    catalog.Categories[0].Name = "Зажигание";
    catalog.Categories[0].Image = smallIcon(0x0000FF);
    TOptionData o;
    o.Name = "Вторичка";
    o.Hint = "Вторичное напряжение";
    o.Image = smallIcon(0x123456);
    o.FileName = "Options/WorkSpace/Вторичное.ini";
    catalog.Categories[0].Options.push_back(o);
    o.Name = "Пустая";
    o.Image.clear();
    o.FileName.clear();
    o.Visible = false;
    catalog.Categories[0].Options.push_back(o);
    catalog.Categories[1].Name = "Пусто";
    catalog.Categories[1].Visible = false;
    catalog.DefaultFileName = "Options/WorkSpace/По умолчанию.ini";
    return catalog;
}

} // namespace rizud::test
