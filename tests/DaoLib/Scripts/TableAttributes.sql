-- Attribute rows of objects: template links (type 'L') and the runner
-- settings (type 'R' of object 0); and the template keys of source mappings.
CREATE TABLE qx_table_attributes (
  ta_obj_key integer NOT NULL,
  ta_type varchar(1) NOT NULL,
  ta_ind_1 varchar(1),
  ta_ind_2 varchar(1),
  ta_ind_3 varchar(1),
  ta_ind_4 varchar(1),
  ta_ind_5 varchar(1),
  ta_ind_6 varchar(1),
  ta_ind_7 varchar(1),
  ta_ind_8 varchar(1),
  ta_ind_9 varchar(1),
  ta_ind_10 varchar(1),
  ta_ind_11 varchar(1),
  ta_ind_12 varchar(1),
  ta_val_1 integer,
  ta_val_2 integer,
  ta_val_3 integer,
  ta_val_4 integer,
  ta_val_5 integer,
  ta_val_6 integer,
  ta_val_7 integer,
  ta_val_8 integer,
  ta_val_9 integer,
  ta_val_10 integer,
  ta_val_11 integer,
  ta_val_12 integer,
  ta_text_1 varchar(64),
  ta_text_2 varchar(64),
  ta_text_3 varchar(64),
  ta_text_4 varchar(64),
  ta_text_5 varchar(64),
  ta_text_6 varchar(64),
  ta_text_7 varchar(64),
  ta_text_8 varchar(64),
  ta_text_9 varchar(64),
  ta_text_10 varchar(64),
  ta_text_11 varchar(64),
  ta_text_12 varchar(64)
);

CREATE TABLE qx_source_mapping_att (
  sma_source_mapping_key integer PRIMARY KEY,
  sma_update_template_key integer,
  sma_custom_template_key integer
);
