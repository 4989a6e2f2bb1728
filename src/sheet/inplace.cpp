#include "sheet/inplace.h"

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

class Treorder final : public Tinplacechange {
  public:
    Treorder(int from, std::vector<int> order) : from_(from), order_(std::move(order)) {}

    void prepare(Tsheet &sheet) override {
        const std::size_t end = at(from_) + order_.size();
        if (from_ < 0 || order_.empty() || end > at(sheet.rowcount()))
            return;
        // One scratch column that every column's cells, colours and the
        // heights pass through.
        kinds_.resize(order_.size());
        slots_.resize(order_.size());
        for (int c = 0; c < sheet.colcount(); ++c) {
            // Read only: a column that stores nothing in the rows that move
            // is left alone.
            const Tsheetcolumn &col = sheet.ownedcolumn(c);
            const bool texts = col.texts.size() > at(from_), colors = col.colors.size() > at(from_);
            if (texts || colors)
                sheet.reservecolumn(c, texts ? end : 0, 0, colors ? end : 0);
        }
        ready_ = true;
    }

    void apply(Tsheet &sheet) noexcept override {
        if (ready_)
            sheet.reorderrowsthrough(from_, order_, kinds_.data(), slots_.data());
    }

  private:
    int from_;
    std::vector<int> order_;
    std::vector<uint8_t> kinds_;
    Tbigrawvector<uint64_t> slots_;
    bool ready_ = false;
};

} // namespace

std::unique_ptr<Tinplacechange> reorderchange(int from, std::vector<int> order) {
    return std::make_unique<Treorder>(from, std::move(order));
}
