// Over nlohmann JSON with the members kept in the order of the text.
#include "plugins/JSONMBS.h"

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

struct JSONMBS::Document {
    Json root;
};

// Where a node stands: the value it gives (a pair's value for a pair), and for a member
// or an element the object or array that holds it and its index there.
struct JSONMBS::Place {
    const Json* value = nullptr;
    const Json* container = nullptr;
    size_t index = 0;
    bool pair = false;
};

namespace {

// The members in the order of the text (the ordered map is a vector underneath).
const Json::object_t& members(const Json& object) {
    return object.get_ref<const Json::object_t&>();
}

} // namespace

JSONMBS::JSONMBS(const QString& text) {
    auto document = std::make_shared<Document>();
    const QByteArray bytes = text.toUtf8();
    document->root = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (document->root.is_discarded()) document->root = nullptr;
    auto place = std::make_shared<Place>();
    place->value = &document->root;
    document_ = std::move(document);
    place_ = std::move(place);
}

JSONMBS::JSONMBS(std::shared_ptr<const Document> document, std::shared_ptr<const Place> place)
    : document_(std::move(document)), place_(std::move(place)) {}

JSONMBSPtr JSONMBS::ChildNode() const {
    auto child = std::make_shared<Place>();
    if (place_->pair) {
        child->value = place_->value;
    } else if (place_->value->is_object() && !place_->value->empty()) {
        child->container = place_->value;
        child->pair = true;
        child->value = &members(*place_->value).front().second;
    } else if (place_->value->is_array() && !place_->value->empty()) {
        child->container = place_->value;
        child->value = &place_->value->front();
    } else {
        return nullptr;
    }
    return JSONMBSPtr(new JSONMBS(document_, std::move(child)));
}

JSONMBSPtr JSONMBS::NextNode() const {
    const Json* container = place_->container;
    if (!container || place_->index + 1 >= container->size()) return nullptr;
    auto next = std::make_shared<Place>(*place_);
    next->index = place_->index + 1;
    next->value =
        place_->pair ? &members(*container).begin()[next->index].second : &(*container)[next->index];
    return JSONMBSPtr(new JSONMBS(document_, std::move(next)));
}

QString JSONMBS::Text() const {
    if (place_->pair) return QString::fromStdString(members(*place_->container).begin()[place_->index].first);
    const Json& value = *place_->value;
    if (value.is_string()) return QString::fromStdString(value.get_ref<const std::string&>());
    return QString::fromStdString(value.dump());
}
