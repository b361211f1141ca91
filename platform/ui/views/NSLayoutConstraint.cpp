// NSLayoutConstraint: activation and the visual format reader.
//
// The visual format is code-supplied text, but it is still read defensively: bounded
// length, every token checked, and any surprise gives no constraints rather than a guess.
#include "platform/ui/views/NSLayoutConstraint.h"

#include <cctype>
#include <cstdlib>
#include <functional>

#include "platform/foundation/StringReadings.h"
#include "platform/ui/views/UIView.h"

namespace ovp {

namespace {

// Builds layout constraints, either singly from explicit items or by parsing a visual format
// string, and attaches them to views. The parser makes one left to right pass, in which each
// bracketed view yields its size constraints and then the spacing to whatever came before it.
// Parsing only creates constraints; setActive is the separate step that hands one to the nearest
// common ancestor of its items.
constexpr size_t kMaximumFormatLength = 4096;
constexpr CGFloat kStandardSpacing = 8;        // between neighbours
constexpr CGFloat kStandardEdgeSpacing = 20;   // to the superview's edge

// One entry of a size or spacing list. A successful read fills either constant (number or metric)
// or view (view name), so value_or(0) in read() gives a view predicate an offset of 0.
struct Predicate {
    NSLayoutRelation relation = NSLayoutRelation::Equal;
    std::optional<CGFloat> constant;
    std::shared_ptr<UIView> view;
    float priority = UILayoutPriorityRequired;
};

// Keeps a view of the text and references to both dictionaries, so it must not outlive the
// caller's arguments. Nothing rewinds position_, so one reader serves one read().
class VisualFormatReader {
public:
    VisualFormatReader(std::string_view text, const Dictionary& metrics, const Dictionary& views)
        : text_(text), metrics_(metrics), views_(views) {}

    // Returns nullopt on any failure, dropping constraints already made. For "H:|-[a(50)]-10-[b]|"
    // the result is a.width == 50, a.leading == superview.leading + 20, b.leading == a.trailing +
    // 10 and superview.trailing == b.trailing + 0. Text without a prefix is read as horizontal.
    std::optional<std::vector<std::shared_ptr<NSLayoutConstraint>>> read() {
        bool vertical = false;
        if (text_.starts_with("H:")) {
            position_ = 2;
        } else if (text_.starts_with("V:")) {
            vertical = true;
            position_ = 2;
        }
        const NSLayoutAttribute leading = vertical ? NSLayoutAttribute::Top : NSLayoutAttribute::Leading;
        const NSLayoutAttribute trailing = vertical ? NSLayoutAttribute::Bottom : NSLayoutAttribute::Trailing;
        const NSLayoutAttribute size = vertical ? NSLayoutAttribute::Height : NSLayoutAttribute::Width;

        // Edge constraints are made once the first view (and so the superview) is known.
        bool startsAtEdge = consume('|');
        std::optional<std::vector<Predicate>> edgeConnection;
        std::shared_ptr<UIView> previous;
        std::shared_ptr<UIView> first;
        std::vector<std::shared_ptr<NSLayoutConstraint>> result;
        // Each pass reads an optional connection, then one view or the closing bar. The cap makes
        // a text with 1000 or more views fail as a whole, even if it fits the length limit.
        for (int element = 0; element < 1000; ++element) {
            skipSpaces();
            std::optional<std::vector<Predicate>> connection;
            bool hasConnection = false;
            if (peek() == '-') {
                ++position_;
                hasConnection = true;
                skipSpaces();
                // A dash right before a bracket or bar is the bare form and leaves connection
                // empty. Anything else must be a predicate list closed by a second dash.
                if (peek() != '[' && peek() != '|') {
                    connection = readPredicateList(false);
                    if (!connection || !consume('-')) return std::nullopt;
                }
            }
            skipSpaces();
            if (peek() == '[') {
                auto [view, sizes] = readView();
                if (!view) return std::nullopt;
                for (const Predicate& predicate : sizes) {
                    // "[a(b)]" ties a's size to the same attribute of b, while "[a(50)]" has no
                    // second item and carries the size in the constant.
                    auto made = NSLayoutConstraint::constraintWithItem(
                        view, size, predicate.relation, predicate.view,
                        predicate.view ? size : NSLayoutAttribute::NotAnAttribute, 1, predicate.constant.value_or(0));
                    made->setPriority(predicate.priority);
                    result.push_back(made);
                }
                if (!first) {
                    first = view;
                    if (startsAtEdge) {
                        // The superview is looked up during parsing, so a view pinned to an edge
                        // must already be in the hierarchy.
                        auto superview = view->superview();
                        if (!superview) return std::nullopt;
                        for (const Predicate& predicate : spacing(connection, hasConnection, kStandardEdgeSpacing)) {
                            auto made = NSLayoutConstraint::constraintWithItem(view, leading, predicate.relation,
                                                                               superview, leading, 1,
                                                                               predicate.constant.value_or(0));
                            made->setPriority(predicate.priority);
                            result.push_back(made);
                        }
                    } else if (hasConnection) {
                        return std::nullopt;  // a connection with nothing before it
                    }
                } else {
                    // The new view comes first in the relation, so a positive constant is a gap
                    // after the previous view, and ">=" sets a minimum gap.
                    for (const Predicate& predicate : spacing(connection, hasConnection, kStandardSpacing)) {
                        auto made = NSLayoutConstraint::constraintWithItem(view, leading, predicate.relation, previous,
                                                                           trailing, 1, predicate.constant.value_or(0));
                        made->setPriority(predicate.priority);
                        result.push_back(made);
                    }
                }
                previous = view;
                continue;
            }
            if (peek() == '|') {
                ++position_;
                // A closing bar needs a view before it, so "||" fails.
                if (!previous) return std::nullopt;
                auto superview = first->superview();
                if (!superview) return std::nullopt;
                for (const Predicate& predicate : spacing(connection, hasConnection, kStandardEdgeSpacing)) {
                    // The superview comes first here, the reverse of the leading edge, so that a
                    // positive constant is again an inset: trailing 300 with a constant of 20 puts
                    // the view's trailing edge at 280.
                    auto made = NSLayoutConstraint::constraintWithItem(superview, trailing, predicate.relation,
                                                                       previous, trailing, 1,
                                                                       predicate.constant.value_or(0));
                    made->setPriority(predicate.priority);
                    result.push_back(made);
                }
                skipSpaces();
                // Only spaces may follow the closing bar.
                if (position_ != text_.size()) return std::nullopt;
                return result;
            }
            // Ending without a bar is valid and leaves the trailing edge unpinned. Empty text
            // fails for lack of a view, and "[a]-10-" fails because its connection leads nowhere.
            if (position_ == text_.size() && !hasConnection && previous) return result;
            return std::nullopt;
        }
        return std::nullopt;
    }

private:
    // The spacing predicates of a connection: its own, or the standard spacing for a bare
    // "-", or none (flush) without a dash.
    static std::vector<Predicate> spacing(const std::optional<std::vector<Predicate>>& connection,
                                          bool hasConnection, CGFloat standard) {
        // An explicit list wins over the standard value. Between neighbours "[a]-[b]" gives 8 and
        // "[a][b]" gives 0.
        if (connection) return *connection;
        Predicate predicate;
        predicate.constant = hasConnection ? standard : 0;
        return {predicate};
    }

    // Past the end this yields a null character, which matches none of the expected tokens, so
    // callers need no bounds check of their own.
    char peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }
    // Leading spaces are skipped even when the match then fails; the character itself is passed
    // only on success.
    bool consume(char expected) {
        skipSpaces();
        if (peek() != expected) return false;
        ++position_;
        return true;
    }
    void skipSpaces() {
        while (position_ < text_.size() && text_[position_] == ' ') ++position_;
    }

    // Returns an empty string, without moving, when no name character is next. The cast is needed
    // because isalnum is undefined for negative char values.
    std::string readName() {
        const size_t start = position_;
        while (position_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[position_])) || text_[position_] == '_')) {
            ++position_;
        }
        return std::string(text_.substr(start, position_ - start));
    }

    // A sign is taken only as the first character, so "10-[b]" stops after 10 and leaves the
    // closing dash for read() to consume.
    std::optional<CGFloat> readNumber() {
        const size_t start = position_;
        if (peek() == '-' || peek() == '+') ++position_;
        while (position_ < text_.size() &&
               (std::isdigit(static_cast<unsigned char>(text_[position_])) || text_[position_] == '.')) {
            ++position_;
        }
        if (position_ == start) return std::nullopt;
        return readings::stringDoubleValue(text_.substr(start, position_ - start));
    }

    // A number or a metric name; with allowViews, a view name as well.
    bool readObject(Predicate& predicate, bool allowViews) {
        skipSpaces();
        // Numbers are tried before names because readName would also accept digits. A sign counts
        // only with a digit after it; otherwise the name comes out empty and the read fails.
        const char next = peek();
        if (std::isdigit(static_cast<unsigned char>(next)) || next == '.' ||
            ((next == '-' || next == '+') && position_ + 1 < text_.size() &&
             std::isdigit(static_cast<unsigned char>(text_[position_ + 1])))) {
            predicate.constant = readNumber();
            return predicate.constant.has_value();
        }
        const std::string name = readName();
        if (name.empty()) return false;
        // Metrics are looked up first, so a numeric metric hides a view of the same name.
        if (const Value* metric = metrics_.find(name); metric && metric->isNumber()) {
            predicate.constant = metric->doubleValue();
            return true;
        }
        if (allowViews) {
            if (auto view = views_.get(name).objectAs<UIView>()) {
                predicate.view = view;
                return true;
            }
        }
        return false;
    }

    // Reads an optional relation, an object and an optional priority: ">=44@750" gives
    // GreaterThanOrEqual, 44 and 750. Without a relation sign the default Equal stays.
    std::optional<Predicate> readPredicate(bool allowViews) {
        Predicate predicate;
        skipSpaces();
        if (text_.substr(position_).starts_with("==")) {
            position_ += 2;
        } else if (text_.substr(position_).starts_with("<=")) {
            position_ += 2;
            predicate.relation = NSLayoutRelation::LessThanOrEqual;
        } else if (text_.substr(position_).starts_with(">=")) {
            position_ += 2;
            predicate.relation = NSLayoutRelation::GreaterThanOrEqual;
        }
        if (!readObject(predicate, allowViews)) return std::nullopt;
        if (consume('@')) {
            Predicate priority;
            // With views disallowed, success means the constant is set, which the dereference
            // below relies on.
            if (!readObject(priority, false)) return std::nullopt;
            predicate.priority = static_cast<float>(*priority.constant);
        }
        return predicate;
    }

    // "(pred, pred)" or a bare number or metric.
    std::optional<std::vector<Predicate>> readPredicateList(bool allowViews) {
        std::vector<Predicate> list;
        // The bare form takes no relation or priority, so "-10@500-" fails at the "@" while
        // "-(10@500)-" is accepted.
        if (!consume('(')) {
            Predicate predicate;
            if (!readObject(predicate, false)) return std::nullopt;
            list.push_back(predicate);
            return list;
        }
        // Each turn needs a predicate, so "()" fails, as does a list of more than 100 entries.
        for (int count = 0; count < 100; ++count) {
            auto predicate = readPredicate(allowViews);
            if (!predicate) return std::nullopt;
            list.push_back(*predicate);
            if (consume(')')) return list;
            if (!consume(',')) return std::nullopt;
        }
        return std::nullopt;
    }

    // The caller must have seen the bracket, which is skipped unchecked. A null view in the result
    // signals every failure, whether an unknown name, a bad size list or a missing "]".
    std::pair<std::shared_ptr<UIView>, std::vector<Predicate>> readView() {
        ++position_;  // '['
        skipSpaces();
        const std::string name = readName();
        auto view = views_.get(name).objectAs<UIView>();
        if (!view) return {};
        std::vector<Predicate> sizes;
        skipSpaces();
        if (peek() == '(') {
            // Size lists may name other views; spacing lists may not.
            auto list = readPredicateList(true);
            if (!list) return {};
            sizes = std::move(*list);
        }
        if (!consume(']')) return {};
        return {view, sizes};
    }

    std::string_view text_;
    const Dictionary& metrics_;
    const Dictionary& views_;
    size_t position_ = 0;
};

const char* attributeName(NSLayoutAttribute attribute) {
    switch (attribute) {
        case NSLayoutAttribute::Left: return "left";
        case NSLayoutAttribute::Right: return "right";
        case NSLayoutAttribute::Top: return "top";
        case NSLayoutAttribute::Bottom: return "bottom";
        case NSLayoutAttribute::Leading: return "leading";
        case NSLayoutAttribute::Trailing: return "trailing";
        case NSLayoutAttribute::Width: return "width";
        case NSLayoutAttribute::Height: return "height";
        case NSLayoutAttribute::CenterX: return "centerX";
        case NSLayoutAttribute::CenterY: return "centerY";
        default: return "attribute";
    }
}

// The nearest view that is one of both views or an ancestor of both.
std::shared_ptr<UIView> commonAncestor(const std::shared_ptr<UIView>& a, const std::shared_ptr<UIView>& b) {
    // A constraint without a second item, such as a fixed width, is held by its first item.
    if (!b) return a;
    // The walk starts at a itself, so a view holds constraints to its own descendants, and two
    // siblings meet at their superview. Views in separate trees give nullptr.
    for (auto candidate = a; candidate; candidate = candidate->superview()) {
        if (b.get() == candidate.get() || b->isDescendantOfView(candidate.get())) return candidate;
    }
    return nullptr;
}

}  // namespace

// Registers constant and active with setters; the items, attributes, relation and multiplier are
// registered for reading only.
OVP_DEFINE_CLASS(NSLayoutConstraint) {
    builder.method("firstItem", OVP_IMPL(firstItem))
        .method("secondItem", OVP_IMPL(secondItem))
        .method("firstAttribute", OVP_IMPL(firstAttribute))
        .method("secondAttribute", OVP_IMPL(secondAttribute))
        .method("relation", OVP_IMPL(relation))
        .method("multiplier", OVP_IMPL(multiplier))
        .property("constant", OVP_IMPL(constant), OVP_IMPL(setConstant))
        .property("active", "isActive", OVP_IMPL(isActive), OVP_IMPL(setActive));
}

// Describes first.attribute relation second.attribute * multiplier + constant. The parts are
// stored as given, without checking that they fit together, and no view is touched until
// activation.
std::shared_ptr<NSLayoutConstraint> NSLayoutConstraint::constraintWithItem(
    const std::shared_ptr<UIView>& firstItem, NSLayoutAttribute firstAttribute, NSLayoutRelation relation,
    const std::shared_ptr<UIView>& secondItem, NSLayoutAttribute secondAttribute, CGFloat multiplier,
    CGFloat constant) {
    auto constraint = std::make_shared<NSLayoutConstraint>();
    constraint->firstItem_ = firstItem;
    constraint->firstAttribute_ = firstAttribute;
    constraint->relation_ = relation;
    constraint->secondItem_ = secondItem;
    constraint->secondAttribute_ = secondAttribute;
    constraint->multiplier_ = multiplier;
    constraint->constant_ = constant;
    return constraint;
}

std::vector<std::shared_ptr<NSLayoutConstraint>> NSLayoutConstraint::constraintsWithVisualFormat(
    std::string_view format, uint64_t options, const Dictionary& metrics, const Dictionary& views) {
    (void)options;  // alignment options are not modelled; the format's own constraints are
    // Text that is too long gives the same empty list as malformed text, so the caller cannot tell
    // the two apart.
    if (format.size() > kMaximumFormatLength) return {};
    VisualFormatReader reader(format, metrics, views);
    return reader.read().value_or(std::vector<std::shared_ptr<NSLayoutConstraint>>{});
}

// Constraints are activated one by one in order, skipping null entries; one that finds no common
// ancestor does not stop the rest.
void NSLayoutConstraint::activateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& constraint : constraints) {
        if (constraint) constraint->setActive(true);
    }
}

void NSLayoutConstraint::deactivateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& constraint : constraints) {
        if (constraint) constraint->setActive(false);
    }
}

void NSLayoutConstraint::setActive(bool active) {
    // Holds the constraint through removeConstraint, since the holder may own the last reference
    // and active_ is written afterwards.
    auto self = std::static_pointer_cast<NSLayoutConstraint>(shared_from_this());
    if (!active) {
        if (auto holder = holder_.lock()) holder->removeConstraint(self);
        active_ = false;
        return;
    }
    // The flag alone is not enough: if the holder is gone, the constraint has to be added to a
    // view again.
    if (active_ && holder_.lock()) return;
    // Without a common ancestor nothing is added and no error is reported, so both items must
    // share a tree before activation.
    if (auto holder = commonAncestor(firstItem(), secondItem())) holder->addConstraint(self);
}

// Appends the relation to the base description, for example "UIView.leading == UIView.trailing +
// 8". A multiplier of 1 and an offset of 0 are left out, but without a second item the constant is
// printed even when it is 0.
std::string NSLayoutConstraint::description() const {
    auto item = [](const std::shared_ptr<UIView>& view) { return view ? view->className() : std::string("nil"); };
    const char* relation = relation_ == NSLayoutRelation::Equal ? "==" : relation_ == NSLayoutRelation::LessThanOrEqual
                                                                             ? "<="
                                                                             : ">=";
    std::string text = Object::description() + " " + item(firstItem()) + "." + attributeName(firstAttribute_) + " " +
                       relation + " ";
    if (auto second = secondItem()) {
        text += item(second) + "." + attributeName(secondAttribute_);
        if (multiplier_ != 1) text += " * " + readings::shortestRealText(multiplier_);
        if (constant_ != 0) text += " + " + readings::shortestRealText(constant_);
    } else {
        text += readings::shortestRealText(constant_);
    }
    return text;
}

}  // namespace ovp
