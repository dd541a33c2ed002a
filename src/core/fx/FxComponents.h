#pragma once
// Makes the effect, animation and scrolling components known to templates: ParticleSystem,
// TrailRenderer, LineRenderer, SkeletonAnimation, Animator, EffectUVMove, ImageUVMove, UVMove and
// SpriteMesh, with their authored fields. Called once at start-up (and by the asset packer).
class ComponentRegistry;

void RegisterFxComponents(ComponentRegistry& registry);
