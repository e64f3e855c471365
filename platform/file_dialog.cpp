#include "file_dialog.h"

#include <QFileDialog>
#include <QStringList>
#include <deque>

namespace kpx {

namespace {
struct State {
    bool scripted = false;
    std::deque<std::optional<QString>> answers;
    FileDialogCall last;
};
State& state() {
    static State s;
    return s;
}

// "A|*.a|B|*.b" -> "A (*.a);;B (*.b)" as QFileDialog wants it; the
// descriptions that already name their pattern keep it.
QStringList qtFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString d = parts[i], p = parts[i + 1];
        out << (d.contains(QLatin1Char('(')) ? d : d + QStringLiteral(" (") + p + QLatin1Char(')'));
    }
    return out;
}
} // namespace

std::optional<QString> FileDialog::open(QWidget* parent, const QString& title, const QString& initialPath,
                                        const QString& filter, int filterIndex) {
    State& s = state();
    s.last = {title, initialPath, filter, filterIndex};
    if (s.scripted) {
        if (s.answers.empty()) return std::nullopt;
        const bool chosen = s.answers.front().has_value();
        const QString name = chosen ? *s.answers.front() : QString();
        s.answers.pop_front();
        if (!chosen) return std::nullopt;
        return name;
    }
    // An Open dialog that also takes the name of a file that does not exist yet.
    QFileDialog dlg(parent, title, initialPath);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::AnyFile);
    const QStringList f = qtFilters(filter);
    dlg.setNameFilters(f);
    if (filterIndex >= 1 && filterIndex <= f.size()) dlg.selectNameFilter(f[filterIndex - 1]);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().constFirst();
}

void FileDialog::setScripted(bool on) {
    state().scripted = on;
    state().answers.clear();
}
void FileDialog::queueAnswer(std::optional<QString> fileName) { state().answers.push_back(std::move(fileName)); }
const FileDialogCall& FileDialog::lastCall() { return state().last; }

} // namespace kpx
