// orvanta-prv BOUND FILE: writes the database of all primes from 0 to BOUND into FILE, exactly as
// the database window's "Nová" followed by "Uložit jako" would.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "arith/building.h"
#include "files/file_system.h"
#include "files/line_file.h"
#include "text/error.h"

namespace {

class SilentView : public orvanta::BuildView {
public:
    void setStatus(std::string_view) override {}
    void setInputEnabled(bool) override {}
    void focusBound() override {}
};

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = orvanta::files::programArguments(argc, argv);
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: orvanta-prv BOUND FILE\n");
        return 2;
    }
    try {
        // Opened first, so a file that cannot be written is reported before the build.
        orvanta::LineFileSave target(arguments[2]);
        orvanta::LineList database;
        orvanta::DatabaseBuilder builder(
            database, [] { return 0u; }, ".");
        builder.Kandidat = 2;
        SilentView view;
        try {
            builder.VypisBtnClick(arguments[1], view);
        } catch (const orvanta::SilentAbort&) {
            // A bound of 2 or less ends the build early; what it built is still saved.
        }
        target.save(database);
    } catch (const orvanta::Error& error) {
        std::fprintf(stderr, "orvanta-prv: %s\n", orvanta::withFullStop(error.message()).c_str());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orvanta-prv: %s\n", error.what());
        return 1;
    }
    return 0;
}
