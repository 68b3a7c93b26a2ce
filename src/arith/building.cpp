#include "arith/building.h"

#include "text/error.h"
#include "text/number_text.h"

namespace orvanta {

std::string elapsedSeconds(std::uint32_t milliseconds, std::string_view decimalSeparator) {
    std::string text = std::to_string(milliseconds / 1000);
    std::uint32_t fraction = milliseconds % 1000;
    if (fraction != 0) {
        char digits[3] = {char('0' + fraction / 100), char('0' + fraction / 10 % 10),
                          char('0' + fraction % 10)};
        std::size_t used = digits[2] != '0' ? 3 : digits[1] != '0' ? 2 : 1;
        text += decimalSeparator;
        text.append(digits, used);
    }
    return text;
}

DatabaseBuilder::DatabaseBuilder(LineList& database, TickClock clock, std::string decimalSeparator)
    : database_(database),
      clock_(std::move(clock)),
      decimalSeparator_(std::move(decimalSeparator)) {}

void DatabaseBuilder::VypisBtnClick(std::string_view boundText, BuildView& view) {
    Zacatek = clock_();
    view.setStatus("Čekejte...");
    view.setInputEnabled(false);
    Mez = readNumber(boundText);
    if (Kandidat > 2) {
        RozsireniDatabaze(view);
    }
    if (Kandidat == 2) {
        NovaDatabaze(view);
    }
}

void DatabaseBuilder::scanCandidates(std::int64_t first,
                                     const std::function<void(std::string_view)>& keep) {
    // Counting in 64 bits lets a bound of the 32-bit maximum end.
    for (std::int64_t candidate = first; candidate <= Mez; ++candidate) {
        Kandidat = static_cast<std::int32_t>(candidate);
        switch (Cyklus()) {
            case Outcome::Prime:
                keep(NumberChars(Kandidat));
                break;
            case Outcome::Undetermined:
                keep(kErrorLine);
                break;
            case Outcome::Composite:
                break;
        }
    }
}

std::string DatabaseBuilder::timing() {
    Trvani = clock_() - Zacatek;
    return " za " + elapsedSeconds(Trvani, decimalSeparator_) + " sekund";
}

void DatabaseBuilder::NovaDatabaze(BuildView& view) {
    database_.clear();
    if (Mez < 2) {
        view.setStatus("0 prvočísel od 0 do " + numberText(Mez));
        throw SilentAbort();
    }
    database_.append("2");
    if (Mez == 2) {
        view.setStatus("1 prvočísel od 0 do " + numberText(Mez));
        throw SilentAbort();
    }
    scanCandidates(3, [this](std::string_view line) { database_.append(line); });
    std::string status = numberText(database_.count()) + " prvočísel od 0 do " + numberText(Mez);
    view.setStatus(status + timing());
}

void DatabaseBuilder::RozsireniDatabaze(BuildView& view) {
    const std::int32_t start = Kandidat;
    if (Mez <= Kandidat) {
        view.setStatus("Zadané číslo musí být větší než maximální číslo databáze");
        view.setInputEnabled(true);
        view.focusBound();
        return;
    }
    RozsireniMemo.clear();
    // Each line goes to the extension list first; the database takes the extension's last line.
    scanCandidates(std::int64_t{start} + 1, [this](std::string_view line) {
        RozsireniMemo.append(line);
        database_.append(RozsireniMemo.lastLine());
    });
    std::string status = numberText(RozsireniMemo.count()) + " prvočísel od " + numberText(start) +
                         " do " + numberText(Mez);
    view.setStatus(status + timing());
}

}  // namespace orvanta
