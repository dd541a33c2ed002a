#pragma once
// What the kernel and the view layer need of the player's data, which lives above them. The player
// layer's Install puts its implementation in place (Port<PlayerLink>); until then the inert default
// reads "CurLevel" from the engine's store and does nothing else.
class PlayerLink {
 public:
  virtual ~PlayerLink() = default;
  // The stored CurLevel.
  virtual int CurrentLevel();
  // The install attribution (campaign, channel, ad group, creative), each stored once.
  virtual void StoreAttribution() {}
  // The launch tracking of a return to the foreground (PlayerStartup::TrackLaunch(false)).
  virtual void TrackHotLaunch() {}
};
