// Contacts: which pairs began touching in a step (from the simulation's
// manifolds and the character controllers' sweeps), and their delivery to
// OnCollisionEnter and OnTriggerEnter.

#include <algorithm>

#include "engine/physics/impl/physics_bullet.h"

namespace reach {
namespace {

// A contact begins once the surfaces are this close; it then lasts while the
// simulation keeps the pair's contact points (which it drops a little later,
// so a resting contact doesn't flicker).
constexpr float kTouchSlop = 1e-3f;

uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (uint64_t{a} << 32) | b;
}

bool HasHook(const Component& c, uint32_t hook) {
  const TypeInfo* t = c.type_info();
  return t && (t->hooks & hook);
}

void FillPoints(ContactEntry& e, const btPersistentManifold& m, bool body0_is_a) {
  const int n = std::min(m.getNumContacts(), 4);
  e.count = n;
  for (int j = 0; j < n; ++j) {
    const btManifoldPoint& p = m.getContactPoint(j);
    // Bullet's normal points from body 1 toward body 0.
    const Vector3 normal = FromBt(p.m_normalWorldOnB);
    e.points[j].point = (FromBt(p.getPositionWorldOnA()) + FromBt(p.getPositionWorldOnB())) * 0.5f;
    e.points[j].normal = body0_is_a ? normal : -normal;
    e.points[j].separation = p.getDistance();
  }
}

Collider* ResolveCollider(ObjectHandle h) { return static_cast<Collider*>(Object::Resolve(h)); }

// Calls `hook` on each component of `self`'s object that overrides it,
// while that collider is active and the other still exists. Handles
// throughout: a callback may deactivate, destroy or load anything.
template <class Call>
void DeliverTo(ObjectHandle self, ObjectHandle other, uint32_t hook, Call&& call) {
  Collider* s = ResolveCollider(self);
  if (!s) return;
  const ObjectHandle object = s->gameObject().handle();
  const size_t count = s->gameObject().components().size();
  for (size_t i = 0; i < count; ++i) {
    s = ResolveCollider(self);
    Collider* o = ResolveCollider(other);
    auto* go = static_cast<GameObject*>(Object::Resolve(object));
    if (!s || !o || !go || !s->isActiveAndEnabled()) return;
    if (i >= go->components().size()) return;
    Component& c = *go->components()[i];
    if (HasHook(c, hook)) call(c, *o);
  }
}

}  // namespace

void PhysicsWorld::Impl::ScanContacts() {
  current_keys.clear();
  begins.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    const PhysicsRecord& r0 = RecordOf(m->getBody0());
    const PhysicsRecord& r1 = RecordOf(m->getBody1());
    if (!Reports(r0, r1)) continue;
    const uint64_t key = PairKey(r0.id, r1.id);
    if (!std::binary_search(previous.begin(), previous.end(), key)) {
      bool touching = false;
      for (int j = 0; j < n && !touching; ++j)
        touching = m->getContactPoint(j).getDistance() <= kTouchSlop;
      if (!touching) continue;
      const bool body0_is_a = r0.id < r1.id;
      ContactEntry& e = begins.emplace_back();
      e.key = key;
      e.a = body0_is_a ? r0.collider->handle() : r1.collider->handle();
      e.b = body0_is_a ? r1.collider->handle() : r0.collider->handle();
      e.trigger = r0.trigger || r1.trigger;
      FillPoints(e, *m, body0_is_a);
    }
    current_keys.push_back(key);
  }
  for (int32_t slot : movers) {
    PhysicsRecord& r = records[slot];
    if (!r.id || !r.controller) continue;
    if (r.moved) {
      r.last_hits.swap(r.hits);
      r.hits.clear();
      r.moved = false;
    }
    for (const SweepContact& h : r.last_hits) {
      const PhysicsRecord& other = records[h.slot];
      if (other.id != h.id || !Reports(r, other)) continue;
      const uint64_t key = PairKey(r.id, other.id);
      current_keys.push_back(key);
      if (std::binary_search(previous.begin(), previous.end(), key)) continue;
      const bool cc_is_a = r.id < other.id;
      ContactEntry& e = begins.emplace_back();
      e.key = key;
      e.a = cc_is_a ? r.collider->handle() : other.collider->handle();
      e.b = cc_is_a ? other.collider->handle() : r.collider->handle();
      e.trigger = other.trigger;
      e.count = 1;
      e.points[0] = {h.point, cc_is_a ? h.normal : -h.normal, 0};
    }
  }
  std::sort(current_keys.begin(), current_keys.end());
  current_keys.erase(std::unique(current_keys.begin(), current_keys.end()), current_keys.end());
  previous.swap(current_keys);
  // Delivered by pair, oldest pairs first; a pair found twice (Bullet's
  // contact and a controller's sweep) counts once, as first found. Not
  // stable_sort: that one takes a buffer from the heap.
  for (size_t i = 0; i < begins.size(); ++i) begins[i].order = static_cast<uint32_t>(i);
  std::sort(begins.begin(), begins.end(), [](const ContactEntry& x, const ContactEntry& y) {
    return x.key != y.key ? x.key < y.key : x.order < y.order;
  });
  begins.erase(
      std::unique(begins.begin(), begins.end(),
                  [](const ContactEntry& x, const ContactEntry& y) { return x.key == y.key; }),
      begins.end());
}

void PhysicsWorld::ForEachContact(FunctionRef<void(const ContactInfo&)> visit) const {
  const Impl& m = *impl_;
  // Bodies leave the simulation with their colliders, and their manifolds with them.
  const int manifolds = m.dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* manifold = m.dispatcher.getManifoldByIndexInternal(i);
    const PhysicsRecord& r0 = m.RecordOf(manifold->getBody0());
    const PhysicsRecord& r1 = m.RecordOf(manifold->getBody1());
    if (!m.Reports(r0, r1)) continue;
    const bool body0_is_a = r0.id < r1.id;
    ContactEntry e;
    FillPoints(e, *manifold, body0_is_a);
    ContactInfo info;
    info.a = body0_is_a ? r0.collider : r1.collider;
    info.b = body0_is_a ? r1.collider : r0.collider;
    info.trigger = r0.trigger || r1.trigger;
    for (int j = 0; j < e.count; ++j) {
      if (e.points[j].separation > kTouchSlop) continue;
      info.point = e.points[j];
      visit(info);
    }
  }
  for (int32_t slot : m.movers) {
    const PhysicsRecord& r = m.records[slot];
    if (!r.id || !r.controller) continue;
    for (const SweepContact& h : r.moved ? r.hits : r.last_hits) {
      const PhysicsRecord& other = m.records[h.slot];
      if (other.id != h.id || !m.Reports(r, other)) continue;
      ContactInfo info;
      const bool cc_is_a = r.id < other.id;
      info.a = cc_is_a ? r.collider : other.collider;
      info.b = cc_is_a ? other.collider : r.collider;
      info.trigger = other.trigger;
      info.point = {h.point, cc_is_a ? h.normal : -h.normal, 0};
      visit(info);
    }
  }
}

void PhysicsWorld::Impl::Deliver() {
  for (size_t i = 0; i < begins.size(); ++i) {
    const ContactEntry e = begins[i];
    if (e.trigger) {
      auto call = [](Component& c, Collider& other) { c.OnTriggerEnter(other); };
      DeliverTo(e.a, e.b, kHookOnTriggerEnter, call);
      DeliverTo(e.b, e.a, kHookOnTriggerEnter, call);
      continue;
    }
    for (int side = 0; side < 2; ++side) {
      const ObjectHandle self = side == 0 ? e.a : e.b;
      const ObjectHandle other = side == 0 ? e.b : e.a;
      DeliverTo(self, other, kHookOnCollisionEnter, [&](Component& c, Collider& o) {
        Collision collision;
        collision.collider = &o;
        collision.rigidbody = o.attachedRigidbody();
        collision.contactCount = e.count;
        for (int j = 0; j < e.count; ++j) {
          collision.contacts[j] = e.points[j];
          if (side == 1) collision.contacts[j].normal = -e.points[j].normal;
        }
        c.OnCollisionEnter(collision);
      });
    }
  }
  begins.clear();
}

}  // namespace reach
