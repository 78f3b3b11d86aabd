-- The objects of applications.
CREATE TABLE qx_app_obj (
  ao_app_key integer NOT NULL,
  ao_object varchar(64),
  ao_action varchar(64)
);
